#!/usr/bin/env bash
# Draws the box shop of shared/bench/peer-godot-render/ with our engine (bench/render_peer.cpp)
# and with Godot 3 (Debian's godot3, the peer's own run.sh) in one virtual display, alternating
# run by run, and prints each engine's frame-time percentiles with the ratio Godot / ours:
#   - for EXTRA = 0 (the shop, 58 boxes) and 1000 (1058 boxes), RUNS runs of each engine
#     (median over the runs of each percentile);
#   - a screenshot of each engine's first case, for looking at side by side (ours written by
#     the benchmark after its timed frames; Godot's taken from the display, in a run of its own
#     so that nothing disturbs its timed ones).
# Then it checks the target (Godot's median frame at least 5 times ours in every case) and
# exits 1 when it is missed.
#
#   bench/run_render_peer.sh
#
# Environment:
#   BUILD_DIR  release tree to use (default build/release under the repository); configured
#              and built when needed, and it must be Release or RelWithDebInfo
#   PEER_DIR   the Godot project (default shared/bench/peer-godot-render beside the repository,
#              or beside the folder of worktrees)
#   RUNS (3), EXTRAS ("0 1000"), SHADOWS (0), JOBS (3)
#   OUT        logs and screenshots (default /tmp/esgabus-render-peer-results)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/release}
if [ -z "${PEER_DIR:-}" ]; then
    PEER_DIR=$ROOT/../shared/bench/peer-godot-render
    [ -d "$PEER_DIR" ] || PEER_DIR=$ROOT/../../shared/bench/peer-godot-render
fi
RUNS=${RUNS:-3}
EXTRAS=${EXTRAS:-"0 1000"}
SHADOWS=${SHADOWS:-0}
JOBS=${JOBS:-3}
OUT=${OUT:-/tmp/esgabus-render-peer-results}

die() {
    echo "run_render_peer: $*" >&2
    exit 2
}

# Installs Debian packages; a machine that has not read its package lists yet reads them first.
install() {
    command -v apt-get >/dev/null || return 1
    DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" >/dev/null 2>&1 ||
        { apt-get update >/dev/null 2>&1 && DEBIAN_FRONTEND=noninteractive apt-get install -y "$@" >/dev/null; }
}
command -v Xvfb >/dev/null || install xvfb || die "cannot install xvfb"
command -v godot3 >/dev/null || { echo "run_render_peer: installing godot3" >&2; install godot3; } ||
    die "cannot install godot3"
command -v import >/dev/null || install imagemagick || die "cannot install imagemagick (for Godot's screenshot)"
command -v xdotool >/dev/null || install xdotool || die "cannot install xdotool"
[ -d "$PEER_DIR" ] || die "no Godot project at $PEER_DIR (set PEER_DIR)"

rm -rf "$OUT"
mkdir -p "$OUT"

# 1. Our release tree.
# shellcheck source=bench/release_tree.sh
source "$ROOT/bench/release_tree.sh"
build_release_tree bench_render_peer
OURS="$BUILD_DIR/bench/bench_render_peer"

# 2. The Godot project, copied: shared/ is read-only and Godot writes its cache beside it.
PROJ=$(mktemp -d /tmp/esgabus-render-peer-godot.XXXXXX)
xvfb_pid=
cleanup() {
    [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$PROJ"
}
trap cleanup EXIT
cp -r "$PEER_DIR/." "$PROJ/"
chmod -R u+w "$PROJ"

# 3. One display for both engines, with Mesa's software rasteriser.
for _ in $(seq 1 20); do
    n=$((500 + RANDOM % 400))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1280x720x24 -nolisten tcp >"$OUT/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 50); do
    [ -e "/tmp/.X11-unix/X$n" ] && break
    sleep 0.1
done
[ -e "/tmp/.X11-unix/X$n" ] || die "Xvfb did not start on $DISPLAY, see $OUT/xvfb.log"
export SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1
unset WAYLAND_DISPLAY

run_ours() {  # extra log [screenshot]
    local shot=()
    [ -z "${3:-}" ] || shot=(--screenshot "$3")
    "$OURS" --extra "$1" --shadows "$SHADOWS" "${shot[@]}" >"$2" 2>&1 || true
    grep -q '^RESULT' "$2" || die "our run EXTRA=$1 printed no RESULT, see $2"
}
run_godot() {  # extra log
    EXTRAS=$1 SHADOWS=$SHADOWS "$PROJ/run.sh" >"$2" 2>&1 || true
    grep -q '^RESULT' "$2" || die "Godot's run EXTRA=$1 printed no RESULT, see $2"
}

echo "# load before: $(uptime)"
# Warm-up: page cache, Godot's first start writes its user folders.
FRAMES=10 EXTRAS=0 "$PROJ/run.sh" >/dev/null 2>&1 || true
"$OURS" --extra 0 >/dev/null 2>&1 || true

first=${EXTRAS%% *}
for r in $(seq 1 "$RUNS"); do
    for e in $EXTRAS; do
        shot=
        [ "$r" != 1 ] || [ "$e" != "$first" ] || shot=$OUT/ours-extra$e.png
        run_ours "$e" "$OUT/ours-r$r-e$e.log" "$shot"
        run_godot "$e" "$OUT/godot-r$r-e$e.log"
    done
done

# Godot's screenshot of the first case, from the display while it draws (an untimed run): once
# its window is up, a few seconds for the warm-up, then the whole screen, which its window fills.
EXTRA=$first SHADOWS=$SHADOWS FRAMES=100000 timeout 120 godot3 --path "$PROJ" >"$OUT/godot-shot.log" 2>&1 &
shot_pid=$!
for _ in $(seq 1 100); do
    xdotool search --onlyvisible --name . >/dev/null 2>&1 && break
    sleep 0.2
done
sleep 5
import -window root "$OUT/godot-extra$first.png" || echo "run_render_peer: no screenshot of Godot's window" >&2
kill "$shot_pid" 2>/dev/null || true
wait "$shot_pid" 2>/dev/null || true
echo "# load after:  $(uptime)"

median() {
    sort -g | awk '{a[NR]=$1} END{ if (NR == 0) print "nan"; else if (NR%2) print a[(NR+1)/2];
                                   else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2 }'
}
field() { grep -o "$1=[^ ]*" | head -1 | cut -d= -f2; }
over_runs() {  # engine extra key
    for r in $(seq 1 "$RUNS"); do grep -h '^RESULT' "$OUT/$1-r$r-e$2.log" | field "$3"; done | median
}
runs_of() {  # engine extra key
    for r in $(seq 1 "$RUNS"); do grep -h '^RESULT' "$OUT/$1-r$r-e$2.log" | field "$3"; done |
        tr '\n' ' ' | sed 's/ $//'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b > 0) printf "%.2f", a / b; else print "-" }'; }

echo "# ours:  $OURS ($build_type), $(grep -h '^RESULT' "$OUT/ours-r1-e$first.log" | field msaa)x MSAA"
echo "# godot: $(godot3 --version 2>/dev/null | tail -1) (GLES3, project $PEER_DIR)"
echo "# display $DISPLAY (Xvfb 1280x720x24, Mesa llvmpipe), shadows=$SHADOWS, runs=$RUNS alternating ours" \
    "and godot; 600 frames after 60 warm-up frames; medians over runs; ratio = godot / ours"
printf '%-7s %-6s %9s %9s %9s  %-24s %s\n' extra engine p50_ms p90_ms p99_ms "p50 of each run" draws
declare -A RATIO
for e in $EXTRAS; do
    for engine in ours godot; do
        printf '%-7s %-6s %9s %9s %9s  %-24s %s\n' "$e" "$engine" "$(over_runs $engine "$e" p50_ms)" \
            "$(over_runs $engine "$e" p90_ms)" "$(over_runs $engine "$e" p99_ms)" \
            "$(runs_of $engine "$e" p50_ms)" "$(grep -h '^RESULT' "$OUT/$engine-r1-e$e.log" | field draws)"
    done
    RATIO[$e]=$(ratio "$(over_runs godot "$e" p50_ms)" "$(over_runs ours "$e" p50_ms)")
    printf '%-7s ratio  %9s %9s %9s\n' "$e" "${RATIO[$e]}" \
        "$(ratio "$(over_runs godot "$e" p90_ms)" "$(over_runs ours "$e" p90_ms)")" \
        "$(ratio "$(over_runs godot "$e" p99_ms)" "$(over_runs ours "$e" p99_ms)")"
done
echo "# screenshots: $OUT/ours-extra$first.png $OUT/godot-extra$first.png"

failed=0
for e in $EXTRAS; do
    if awk -v r="${RATIO[$e]}" 'BEGIN{ exit !(r >= 5) }'; then
        echo "target met:    EXTRA=$e Godot's median frame at least 5 times ours: ${RATIO[$e]}x"
    else
        echo "target MISSED: EXTRA=$e Godot's median frame at least 5 times ours: ${RATIO[$e]}x"
        failed=1
    fi
done
exit "$failed"
