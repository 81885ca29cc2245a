#!/usr/bin/env bash
# Builds the release tree (installing packages first when missing) and runs the game.
#
#   scripts/run.sh                 the default run below
#   scripts/run.sh ARGS...         esgabus ARGS... (see esgabus --help)
#
# The default run opens the game's window; on a machine without a display it plays 600
# headless frames in real time instead and prints the log. Arguments are passed through
# unchanged and the game runs in the current directory, so relative paths mean what they say.
#
# Environment: BUILD_DIR (default build/release) and JOBS, as for scripts/setup.sh.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${BUILD_DIR:-$ROOT/build/release}"

# The build's progress goes to stderr so that the game's own output stays clean on stdout.
BUILD_DIR="$build_dir" "$ROOT/scripts/setup.sh" >&2

if [[ $# -eq 0 && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    set -- --headless --frames 600
fi
echo "run: $build_dir/app/esgabus $*" >&2
exec "$build_dir/app/esgabus" "$@"
