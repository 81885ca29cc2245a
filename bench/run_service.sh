#!/usr/bin/env bash
# Load test of the leaderboard service on loopback, printed as one table:
#   - nginx serving a static file as large as the fetch reply: the ceiling of HTTP here;
#   - on SQLite (a database in a fresh folder on disk) and on PostgreSQL (a throwaway cluster,
#     tests/support/with_postgres.sh): 20-row fetches of a seeded board, requests per second
#     with p50 and p99; durable uploads (answered 200 only once committed to disk), each with
#     a fresh identity and score (bench/service/upload.lua), per second with p99 and every
#     reply that was not 200 counted.
# Every run is wrk with the same settings (THREADS, CONNECTIONS, DURATION). The service gets a
# config that lifts its per-address and per-identity rate limits, which a load from one
# address would hit at once. The targets are reported, not checked: fetch at least half of
# nginx's rate with p99 at most 10 ms on SQLite, at least 2,000 uploads per second on SQLite.
#
#   bench/run_service.sh
#
# Environment:
#   BUILD_DIR  release tree (default build/release, as scripts/setup.sh makes it); configured
#              when missing, the service binary built in it when needed
#   THREADS (8), CONNECTIONS (64), DURATION (10s), SEED (3s of uploads before the fetches)
#   BACKENDS   "sqlite postgres" (default), or one of them
#   JOBS       build jobs (default 3)
#   OUT        raw logs (default /tmp/esgabus-service-bench)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/release}
THREADS=${THREADS:-8}
CONNECTIONS=${CONNECTIONS:-64}
DURATION=${DURATION:-10s}
SEED=${SEED:-3s}
BACKENDS=${BACKENDS:-"sqlite postgres"}
JOBS=${JOBS:-3}
OUT=${OUT:-/tmp/esgabus-service-bench}
# The PostgreSQL run is a child of this script (inside the cluster) and reads the same.
export BUILD_DIR THREADS CONNECTIONS DURATION SEED OUT
LUA="$ROOT/bench/service"
SERVICE="$BUILD_DIR/app/esgabus-leaderboard"
# The board the game uploads to and the three it fills (any 64 lowercase hex).
MAIN=$(printf '1%.0s' {1..64})
ALL_TIME=$(printf '2%.0s' {1..64})
EVEN=$(printf '3%.0s' {1..64})
ODD=$(printf '4%.0s' {1..64})

die() {
    echo "run_service: $*" >&2
    exit 2
}

# Runs one backend's measurements and writes them to $OUT/<backend>.txt; the PostgreSQL one
# runs in a child of this script inside the throwaway cluster.
if [ "${1:-}" = --measure ]; then
    MEASURE=$2
else
    MEASURE=
fi

install() {
    command -v apt-get >/dev/null || return 1
    apt-get install -y "$@" >/dev/null 2>&1 ||
        { apt-get update >/dev/null 2>&1 && apt-get install -y "$@" >/dev/null; }
}

# The numbers of a RESULT line (see bench/service/report.lua) as "key=value" words.
field() { grep -o "$1=[^ ]*" | head -1 | cut -d= -f2; }

# wrk with the common settings; its output goes to $OUT/<name>.log. Args: name url [script args].
run_wrk() {
    local name=$1 url=$2 script=$3
    shift 3
    wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" --latency -s "$script" "$url" ${1:+--} "$@" \
        >"$OUT/$name.log" 2>&1 || { cat "$OUT/$name.log" >&2; die "wrk $name failed"; }
    grep '^RESULT' "$OUT/$name.log" || die "wrk $name printed no RESULT, see $OUT/$name.log"
}

salt() { od -An -N8 -tx1 /dev/urandom | tr -d ' \n'; }

# Starts the service with `$@` after --config; sets SERVICE_PID and PORT.
start_service() {
    local log=$1
    shift
    "$SERVICE" "$@" >"$log" 2>&1 &
    SERVICE_PID=$!
    PORT=
    for _ in $(seq 1 300); do
        PORT=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
        [ -n "$PORT" ] && return
        kill -0 "$SERVICE_PID" 2>/dev/null || break
        sleep 0.1
    done
    cat "$log" >&2
    die "the service did not start"
}

stop_service() {
    [ -n "${SERVICE_PID:-}" ] || return 0
    kill -TERM "$SERVICE_PID" 2>/dev/null || true
    wait "$SERVICE_PID" 2>/dev/null || true
    SERVICE_PID=
}

measure() {  # backend
    local backend=$1 config store=() seed_salt url
    WORK=$(mktemp -d "$BUILD_DIR/service-bench.XXXXXX")  # on disk: fsync must mean something
    trap 'stop_service; rm -rf "$WORK"' EXIT
    config="$WORK/bench.toml"
    cat >"$config" <<EOF
listen = "127.0.0.1:0"
[[boards]]
key = "$MAIN"
all_time = "$ALL_TIME"
weekly_even = "$EVEN"
weekly_odd = "$ODD"
[limits]
uploads_per_identity_per_minute = 0
requests_per_address_per_second = 0
EOF
    case "$backend" in
        sqlite) store=(--db "$WORK/leaderboard.db") ;;
        postgres)
            if [ -z "${PGHOST:-}" ]; then
                echo "skipped: no PostgreSQL server (postgresql-15 cannot be started here)" >"$OUT/$backend.txt"
                return
            fi
            store=(--postgres "dbname=$PGDATABASE")
            ;;
    esac
    start_service "$OUT/$backend-service.log" --config "$config" "${store[@]}"
    local base="http://127.0.0.1:$PORT"
    # The board the fetches read: filled through the API, with the measured upload's settings.
    seed_salt=$(salt)
    DURATION=$SEED run_wrk "$backend-seed" "$base" "$LUA/upload.lua" "$MAIN" "$seed_salt" >/dev/null
    url="$base/v1/boards/$MAIN/entries?skip=0&take=20"
    curl -sf "$url" -o "$OUT/$backend-reply.json" || die "the seeded board cannot be fetched"
    {
        echo "rows $("$SERVICE" "${store[@]}" admin list --board "$MAIN" --take 100000000 | wc -l)"
        echo "fetch $(run_wrk "$backend-fetch" "$url" "$LUA/fetch.lua")"
        echo "upload $(run_wrk "$backend-upload" "$base" "$LUA/upload.lua" "$MAIN" "$(salt)")"
    } >"$OUT/$backend.txt"
    stop_service
}

if [ -n "$MEASURE" ]; then
    measure "$MEASURE"
    exit 0
fi

# 1. Tools and the release binary.
command -v wrk >/dev/null || install wrk || die "cannot install wrk"
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || install nginx-light || die "cannot install nginx"
command -v curl >/dev/null || install curl || die "cannot install curl"
NGINX=$(command -v nginx || echo /usr/sbin/nginx)
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
case "$build_type" in
    Release | RelWithDebInfo) ;;
    *) die "$BUILD_DIR is a '$build_type' tree; point BUILD_DIR at a release tree" ;;
esac
rm -rf "$OUT"
mkdir -p "$OUT"
cmake --build "$BUILD_DIR" --target esgabus-leaderboard -- -j"$JOBS" >"$OUT/build.log" 2>&1 ||
    { cat "$OUT/build.log" >&2; die "build failed"; }
load_before=$(uptime)

# 2. The backends, one after the other.
for backend in $BACKENDS; do
    case "$backend" in
        sqlite) (measure sqlite) ;;
        postgres) "$ROOT/tests/support/with_postgres.sh" "$0" --measure postgres 2>"$OUT/postgres-cluster.log" ||
            die "the PostgreSQL run failed, see $OUT/postgres-cluster.log" ;;
        *) die "unknown backend $backend" ;;
    esac
done

# 3. nginx: its own prefix and config, a static file of the fetch reply's size, no system service.
prefix=$(mktemp -d /tmp/esgabus-nginx.XXXXXX)
nginx_pid=
cleanup() {
    [ -z "$nginx_pid" ] || { kill -QUIT "$nginx_pid" 2>/dev/null || true; wait "$nginx_pid" 2>/dev/null || true; }
    rm -rf "$prefix"
}
trap cleanup EXIT
mkdir -p "$prefix/html" "$prefix/logs" "$prefix/tmp"
chmod 755 "$prefix" "$prefix/html"  # its workers run as nobody
# The reply nginx serves is the first backend's (SQLite's by default).
reply="$OUT/${BACKENDS%% *}-reply.json"
[ -s "$reply" ] || die "no fetch reply to copy from $reply"
cp "$reply" "$prefix/html/entries.json"
chmod 644 "$prefix/html/entries.json"
for _ in 1 2 3 4 5; do
    nginx_port=$((20000 + RANDOM % 30000))
    cat >"$prefix/nginx.conf" <<EOF
daemon off;
worker_processes auto;
pid $prefix/nginx.pid;
error_log $prefix/logs/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    keepalive_requests 1000;
    client_body_temp_path $prefix/tmp;
    proxy_temp_path $prefix/tmp;
    fastcgi_temp_path $prefix/tmp;
    uwsgi_temp_path $prefix/tmp;
    scgi_temp_path $prefix/tmp;
    server {
        listen 127.0.0.1:$nginx_port;
        location / { root $prefix/html; default_type application/json; }
    }
}
EOF
    "$NGINX" -p "$prefix" -e "$prefix/logs/error.log" -c "$prefix/nginx.conf" 2>>"$OUT/nginx.log" &
    nginx_pid=$!
    for _ in $(seq 1 50); do
        curl -sf "http://127.0.0.1:$nginx_port/entries.json" -o /dev/null && break 2
        kill -0 "$nginx_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -QUIT "$nginx_pid" 2>/dev/null || true
    wait "$nginx_pid" 2>/dev/null || true
    nginx_pid=
done
[ -n "$nginx_pid" ] || die "nginx did not start, see $OUT/nginx.log"
nginx_line=$(run_wrk nginx "http://127.0.0.1:$nginx_port/entries.json" "$LUA/fetch.lua")
load_after=$(uptime)

# 4. The table.
ms() { awk -v us="$1" 'BEGIN{ if (us == "") print "-"; else printf "%.2f", us / 1000 }'; }
row() {  # label RESULT-line
    local line=$2
    if [ -z "$line" ]; then
        printf '| %-34s | %10s | %7s | %7s | %7s | %6s |\n' "$1" - - - - -
        return
    fi
    printf '| %-34s | %10.0f | %7s | %7s | %7s | %6s |\n' "$1" "$(field rps <<<"$line")" \
        "$(ms "$(field p50_us <<<"$line")")" "$(ms "$(field p99_us <<<"$line")")" \
        "$(($(field non200 <<<"$line") + $(field status_errors <<<"$line")))" \
        "$(field socket_errors <<<"$line")"
}
echo "# esgabus-leaderboard $("$SERVICE" --version 2>/dev/null | tail -1) ($build_type, $BUILD_DIR);" \
    "nginx $("$NGINX" -v 2>&1 | sed 's/.*nginx\///'); $(wrk -v 2>&1 | head -1 | cut -d' ' -f1-2)"
echo "# wrk -t$THREADS -c$CONNECTIONS -d$DURATION on 127.0.0.1; $(nproc) cores; logs in $OUT"
echo "# load before:$(sed 's/.*load average//' <<<"$load_before")   after:$(sed 's/.*load average//' <<<"$load_after")"
printf '| %-34s | %10s | %7s | %7s | %7s | %6s |\n' "run" "requests/s" "p50 ms" "p99 ms" "non-200" "socket"
printf '|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "------------" "---------" "---------" \
    "---------" "--------"
row "nginx, static file of $(stat -c %s "$reply") B" "$nginx_line"
declare -A FETCH UPLOAD
for backend in $BACKENDS; do
    file="$OUT/$backend.txt"
    label=$([ "$backend" = sqlite ] && echo SQLite || echo PostgreSQL)
    if grep -q '^skipped' "$file"; then
        echo "| $label: $(cat "$file")"
        continue
    fi
    FETCH[$backend]=$(sed -n 's/^fetch //p' "$file")
    UPLOAD[$backend]=$(sed -n 's/^upload //p' "$file")
    row "$label fetch 20 of $(sed -n 's/^rows //p' "$file") rows" "${FETCH[$backend]}"
    row "$label upload (durable)" "${UPLOAD[$backend]}"
done
if [ -n "${FETCH[sqlite]:-}" ]; then
    echo "# targets (reported, not checked):"
    awk -v f="$(field rps <<<"${FETCH[sqlite]}")" -v n="$(field rps <<<"$nginx_line")" \
        -v p="$(field p99_us <<<"${FETCH[sqlite]}")" -v u="$(field rps <<<"${UPLOAD[sqlite]}")" 'BEGIN{
        printf "#   SQLite fetch / nginx = %.2f (at least 0.50): %s\n", f / n, (f / n >= 0.5) ? "met" : "MISSED"
        printf "#   SQLite fetch p99 = %.2f ms (at most 10): %s\n", p / 1000, (p <= 10000) ? "met" : "MISSED"
        printf "#   SQLite uploads = %.0f/s (at least 2000): %s\n", u, (u >= 2000) ? "met" : "MISSED" }'
fi
