#!/usr/bin/env bash
# Builds the sanitizer tree and the release tree, then runs every test in the sanitizer tree
# (fuzz corpora and crash reproducers included), then kills the release game 200 times at
# random moments (tests/crash/kill_loop.sh) and checks that no saved money or setting is lost.
# The release tree is built so that the benchmarks (and the warnings under release flags) are
# checked too; benchmarks are not run here: they are run by hand, on a quiet machine.
#
# Environment:
#   SANITIZE_BUILD_DIR   default build/sanitize
#   RELEASE_BUILD_DIR    default build/release
#   JOBS                 parallel build and test jobs (default: number of cores)
# Exits non-zero when a build or a test fails.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize_dir="${SANITIZE_BUILD_DIR:-$ROOT/build/sanitize}"
release_dir="${RELEASE_BUILD_DIR:-$ROOT/build/release}"
jobs="${JOBS:-$(nproc)}"

BUILD_DIR="$sanitize_dir" "$ROOT/scripts/setup.sh" --sanitize
BUILD_DIR="$release_dir" "$ROOT/scripts/setup.sh"

# Stop at the first fault with a full stack, and report leaks; options the caller already set
# come last and win.
asan_defaults="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1"
asan_defaults+=":check_initialization_order=1:strict_init_order=1"
export ASAN_OPTIONS="$asan_defaults${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# There is no sound card on test machines.
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

ctest_cmd=(ctest --test-dir "$sanitize_dir" --output-on-failure -j "$jobs")
# The end-to-end tests open a real window; without a display they get a virtual one. Every
# other test is headless and does not care.
if [[ -z "${DISPLAY:-}" ]]; then
    ctest_cmd=(xvfb-run --auto-servernum --server-args="-screen 0 1280x720x24" "${ctest_cmd[@]}")
fi
echo "test: ${ctest_cmd[*]}"
"${ctest_cmd[@]}"

# The release game, as players run it, under kill -9 and SIGTERM.
kill_loop=("$ROOT/tests/crash/kill_loop.sh" --binary "$release_dir/app/esgabus" --kills 150 --terms 50)
echo "test: ${kill_loop[*]}"
"${kill_loop[@]}"
