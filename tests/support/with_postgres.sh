#!/usr/bin/env bash
# Runs a command inside a throwaway PostgreSQL 15 cluster (Debian's pg_virtualenv), which is
# dropped when the command ends; the command finds the server through PGHOST, PGPORT, PGUSER,
# PGPASSWORD and PGDATABASE.
#
#   tests/support/with_postgres.sh COMMAND [ARGS...]
#
# pg_virtualenv as root would make one cluster named "regress" in /etc/postgresql and take
# port 5432 or the next one it sees free, so parallel test runs (ctest -j, or other trees on
# the same machine) would collide. Each run therefore keeps its cluster in a temporary
# directory (-t) on a port of its own; a cluster that does not start, because another run took
# the port in the meantime, is tried again on another port.
#
# Without PostgreSQL the command runs as it is, with no PG* variables, and its PostgreSQL
# tests skip with their message.
set -uo pipefail

if [[ $# -eq 0 ]]; then
    echo "with_postgres: no command given" >&2
    exit 2
fi
# Listing a test binary's tests needs no server.
for arg in "$@"; do
    if [[ "$arg" == --gtest_list_tests ]]; then
        exec "$@"
    fi
done
if ! command -v pg_virtualenv >/dev/null 2>&1 || [[ ! -x /usr/lib/postgresql/15/bin/postgres ]]; then
    echo "with_postgres: PostgreSQL 15 is not installed (postgresql-15, postgresql-common);" \
        "running without a server" >&2
    unset PGHOST PGPORT PGUSER PGPASSWORD PGDATABASE
    exec "$@"
fi

started="$(mktemp -t esgabus-pg-started.XXXXXX)"
trap 'rm -f "$started"' EXIT
for attempt in 1 2 3 4 5; do
    port=$((20000 + RANDOM % 30000))
    rm -f "$started"
    # The marker tells a cluster that never started apart from a command that failed.
    pg_virtualenv -t -v 15 -o "port=$port" -o "max_connections=200" \
        bash -c 'touch "$0" && exec "$@"' "$started" "$@"
    status=$?
    if [[ -e "$started" ]]; then
        exit $status
    fi
    echo "with_postgres: cluster on port $port did not start (attempt $attempt)" >&2
done
echo "with_postgres: PostgreSQL could not be started; running without a server" >&2
unset PGHOST PGPORT PGUSER PGPASSWORD PGDATABASE
exec "$@"
