#!/usr/bin/env bash
# Runs the peer workload (bench/peer_workload.cpp) on our engine and the same workload on Godot 3
# (Debian's godot3-server, the project in shared/bench/peer-godot/), alternating run by run on
# the same machine, and prints each figure for both engines with the ratio Godot / ours:
#   - per_frame_us for N = 0, 10, 100, 1000 customers (medians over the runs), with the path
#     and arrival counts against the peer's sanity counts;
#   - peak RSS of the whole process at N = 100 (/usr/bin/time -v);
#   - start-up: `esgabus --headless --frames 1` on an empty data directory against Godot's
#     empty project (median of the per-run medians of LAUNCHES launches each, warm page cache).
# Then it checks the targets (counts within 10 %, Godot at least 5 times slower at N = 100 and
# 1000, start-up and peak RSS at most half of Godot's) and exits 1 when one is missed. Without
# godot3-server (and no way to install it) only our figures are printed and checked.
#
#   bench/run_peer.sh
#
# Environment:
#   BUILD_DIR  release tree to use (default build/peer-release under the repository); made and
#              built when needed, an existing tree is built incrementally and must be Release or
#              RelWithDebInfo
#   PEER_DIR   the Godot project (default ../shared/bench/peer-godot beside the repository)
#   GODOT      the peer engine's command (default godot3-server, installed when missing)
#   RUNS (3), FRAMES (3000), LAUNCHES (10), NS ("0 10 100 1000"), JOBS (8)
#   OUT        raw logs (default /tmp/esgabus-peer-results)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR=${BUILD_DIR:-$ROOT/build/peer-release}
PEER_DIR=${PEER_DIR:-$ROOT/../shared/bench/peer-godot}
RUNS=${RUNS:-3}
FRAMES=${FRAMES:-3000}
LAUNCHES=${LAUNCHES:-10}
NS=${NS:-"0 10 100 1000"}
JOBS=${JOBS:-8}
OUT=${OUT:-/tmp/esgabus-peer-results}
GODOT=${GODOT:-godot3-server}
GODOT_FLAGS=(--fixed-fps 60 --disable-render-loop)

# The peer's sanity counts over 3000 frames (its README): paths and arrivals per N.
declare -A README_PATHS=([10]=81 [100]=783 [1000]=7802)
declare -A README_ARRIVALS=([10]=73 [100]=715 [1000]=7109)

die() {
    echo "run_peer: $*" >&2
    exit 2
}

# Installs Debian packages; a machine that has not read its package lists yet reads them first.
install() {
    command -v apt-get >/dev/null || return 1
    apt-get install -y "$@" >/dev/null 2>&1 ||
        { apt-get update >/dev/null 2>&1 && apt-get install -y "$@" >/dev/null; }
}
if ! command -v "$GODOT" >/dev/null; then
    echo "run_peer: installing godot3-server" >&2
    install godot3-server || echo "run_peer: godot3-server cannot be installed; running ours alone" >&2
fi
have_godot=0
command -v "$GODOT" >/dev/null && have_godot=1
[ -x /usr/bin/time ] || install time || die "cannot install time (for peak RSS)"

rm -rf "$OUT"
mkdir -p "$OUT"

# 1. Our release tree.
# shellcheck source=bench/release_tree.sh
source "$ROOT/bench/release_tree.sh"
build_release_tree bench_peer_workload esgabus
OURS="$BUILD_DIR/bench/bench_peer_workload"
GAME="$BUILD_DIR/app/esgabus"
opt=$(sed -n "s/^CMAKE_CXX_FLAGS_${build_type^^}:STRING=//p" "$BUILD_DIR/CMakeCache.txt")

# 2. The Godot project, copied: shared/ is read-only and Godot writes its import cache beside it.
if [ "$have_godot" = 1 ]; then
    [ -d "$PEER_DIR" ] || die "no Godot project at $PEER_DIR (set PEER_DIR)"
    PROJ=$(mktemp -d /tmp/esgabus-peer-godot.XXXXXX)
    trap 'rm -rf "$PROJ"' EXIT
    cp -r "$PEER_DIR/." "$PROJ/"
    chmod -R u+w "$PROJ"
    export XDG_DATA_HOME=$PROJ/xdg/data XDG_CONFIG_HOME=$PROJ/xdg/config XDG_CACHE_HOME=$PROJ/xdg/cache
    export LANG=en_US.UTF-8
    mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
fi
if [ "$have_godot" = 1 ] && [ ! -s "$PROJ/navmesh.tres" ]; then
    # The peer bakes its nav mesh in the headless editor (see its run.sh); the editor rewrites
    # project.godot, so it is put back.
    cp "$PROJ/project.godot" "$OUT/project.godot.bak"
    BAKE_NAVMESH=1 timeout 300 "$GODOT" -e --path "$PROJ" >"$OUT/bake.log" 2>&1 || true
    cp "$OUT/project.godot.bak" "$PROJ/project.godot"
    grep -q '^BAKE' "$OUT/bake.log" || die "the Godot nav-mesh bake failed, see $OUT/bake.log"
fi

median() {
    sort -g | awk '{a[NR]=$1} END{ if (NR == 0) print "nan"; else if (NR%2) print a[(NR+1)/2];
                                   else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2 }'
}
field() { grep -o "$1=[^ ]*" | head -1 | cut -d= -f2; }
rss() { awk -F': ' '/Maximum resident set size/{print $2}' "$1"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (a != "-" && b > 0) printf "%.2f", a / b; else print "-" }'; }

# Start-up, one launch each, timed from just before the fork/exec (bash's $EPOCHREALTIME).
# Godot prints the wall clock of its first frame (ms resolution): "first_frame_ms exit_ms".
# Our game prints the time from main() to the end of its first frame, which leaves out the
# exec and the dynamic loading; from outside only its exit is seen, which comes after the first
# frame, so the exit bounds the first frame from above: "exit_ms first_frame_after_main_ms".
# --benchmark keeps the game from sleeping out the rest of the 1/60 s frame before it quits.
launch_godot() {
    local t0 t1 ff
    t0=$EPOCHREALTIME
    "$GODOT" --path "$PROJ/empty" "${GODOT_FLAGS[@]}" >"$OUT/empty.log" 2>&1
    t1=$EPOCHREALTIME
    ff=$(field epoch_ms <"$OUT/empty.log")
    awk -v t0="$t0" -v t1="$t1" -v ff="$ff" 'BEGIN{ printf "%.3f %.3f\n", ff - t0 * 1000, (t1 - t0) * 1000 }'
}
launch_ours() {
    local dir t0 t1 inside
    dir=$(mktemp -d /tmp/esgabus-peer-data.XXXXXX)
    t0=$EPOCHREALTIME
    "$GAME" --headless --frames 1 --benchmark --data-dir "$dir" >"$OUT/game.log" 2>&1
    t1=$EPOCHREALTIME
    rm -rf "$dir"
    inside=$(sed -n 's/^first frame presented after: \([0-9.]*\) ms/\1/p' "$OUT/game.log")
    awk -v t0="$t0" -v t1="$t1" -v in_="${inside:-nan}" 'BEGIN{ printf "%.3f %s\n", (t1 - t0) * 1000, in_ }'
}

# Warm-up: page cache, Godot's user:// folders.
[ "$have_godot" = 0 ] || "$GODOT" --path "$PROJ/empty" "${GODOT_FLAGS[@]}" >/dev/null 2>&1 || true
launch_ours >/dev/null
: >"$OUT/startup-godot.txt"
: >"$OUT/startup-ours.txt"

for r in $(seq 1 "$RUNS"); do
    for n in $NS; do
        # Alternate: ours, then Godot, for the same N.
        log="$OUT/ours-r$r-n$n.log"
        /usr/bin/time -v "$OURS" --n "$n" --frames "$FRAMES" >"$log" 2>&1 ||
            { cat "$log" >&2; die "our run r=$r N=$n failed"; }
        grep -q '^RESULT' "$log" || die "our run r=$r N=$n printed no RESULT, see $log"
        [ "$have_godot" = 1 ] || continue
        log="$OUT/godot-r$r-n$n.log"
        BENCH_N=$n BENCH_FRAMES=$FRAMES /usr/bin/time -v \
            timeout 900 "$GODOT" --path "$PROJ" "${GODOT_FLAGS[@]}" >"$log" 2>&1 || true
        grep -q '^RESULT' "$log" || die "Godot run r=$r N=$n failed, see $log"
    done
    for _ in $(seq 1 "$LAUNCHES"); do
        echo "$r $(launch_ours)" >>"$OUT/startup-ours.txt"
        [ "$have_godot" = 0 ] || echo "$r $(launch_godot)" >>"$OUT/startup-godot.txt"
    done
done

# Medians over runs of one RESULT field.
# Without Godot its figures read "-".
over_runs() {  # engine N key
    [ -f "$OUT/$1-r1-n$2.log" ] || { echo -; return; }
    for r in $(seq 1 "$RUNS"); do grep -h '^RESULT' "$OUT/$1-r$r-n$2.log" | field "$3"; done | median
}
runs_of() {  # engine N key
    [ -f "$OUT/$1-r1-n$2.log" ] || { echo -; return; }
    for r in $(seq 1 "$RUNS"); do grep -h '^RESULT' "$OUT/$1-r$r-n$2.log" | field "$3"; done |
        tr '\n' ' ' | sed 's/ $//'
}
first_run() {  # engine N key: counts are the same in every run
    [ -f "$OUT/$1-r1-n$2.log" ] || { echo -; return; }
    grep -h '^RESULT' "$OUT/$1-r1-n$2.log" | field "$3"
}
peak_rss() {  # engine N
    [ -f "$OUT/$1-r1-n$2.log" ] || { echo -; return; }
    for r in $(seq 1 "$RUNS"); do rss "$OUT/$1-r$r-n$2.log"; done | median
}
details() {  # engine N
    local k line=""
    for k in p50_us p99_us max_us agents_update_us rest_us setup_ms total_ms; do
        line+="$k $(over_runs "$1" "$2" "$k"); "
    done
    echo "${line}paths=$(first_run "$1" "$2" paths) arrivals=$(first_run "$1" "$2" arrivals)"
}
# The median of the per-run medians of one column of a start-up file.
startup_median() {  # file column
    [ -s "$1" ] || { echo -; return; }
    for r in $(seq 1 "$RUNS"); do awk -v r="$r" -v c="$2" '$1==r{print $c}' "$1" | median; done | median
}
half() { awk -v v="$1" 'BEGIN{ printf "%.3f", v / 2 }'; }

failed=0
check() {  # ok description...
    local ok=$1
    shift
    if [ "$ok" = 1 ]; then echo "target met:    $*"; else echo "target MISSED: $*"; failed=1; fi
}

echo "# ours: $(head -1 "$OUT/ours-r1-n${NS%% *}.log" | sed 's/^# //')"
echo "#       tree $BUILD_DIR ($build_type: engine $opt, workload -O2)"
if [ "$have_godot" = 1 ]; then
    ver=$("$GODOT" --version 2>/dev/null | tail -1 || true)
    ghdr=$(grep -h '^RESULT' "$OUT/godot-r1-n${NS##* }.log")
    echo "# godot: $ver ($GODOT, debug_build=$(field debug_build <<<"$ghdr")," \
        "$(field physics_server <<<"$ghdr"))"
else
    echo "# godot: not installed; its figures read -"
fi
echo "# frames=$FRAMES, delta=1/60 s, runs=$RUNS alternating ours and godot, medians over runs;" \
    "ratio = godot / ours; logs in $OUT"
declare -A OURS_PF GODOT_PF OURS_RSS GODOT_RSS
for n in $NS; do
    OURS_PF[$n]=$(over_runs ours "$n" per_frame_us)
    GODOT_PF[$n]=$(over_runs godot "$n" per_frame_us)
    printf 'per_frame_us N=%s: ours %s  godot %s  ratio %s   (runs: ours %s; godot %s)\n' "$n" \
        "${OURS_PF[$n]}" "${GODOT_PF[$n]}" "$(ratio "${GODOT_PF[$n]}" "${OURS_PF[$n]}")" \
        "$(runs_of ours "$n" per_frame_us)" "$(runs_of godot "$n" per_frame_us)"
    echo "    ours:  $(details ours "$n")"
    echo "    godot: $(details godot "$n")"
    OURS_RSS[$n]=$(peak_rss ours "$n")
    GODOT_RSS[$n]=$(peak_rss godot "$n")
    printf 'peak_rss_kb N=%s: ours %s  godot %s  ratio %s\n' "$n" "${OURS_RSS[$n]}" "${GODOT_RSS[$n]}" \
        "$(ratio "${GODOT_RSS[$n]}" "${OURS_RSS[$n]}")"
done
o_exit=$(startup_median "$OUT/startup-ours.txt" 2)
o_inside=$(startup_median "$OUT/startup-ours.txt" 3)
g_ff=$(startup_median "$OUT/startup-godot.txt" 2)
g_exit=$(startup_median "$OUT/startup-godot.txt" 3)
printf 'startup_to_first_frame_ms: ours <= %s  godot %s  ratio >= %s   ' \
    "$o_exit" "$g_ff" "$(ratio "$g_ff" "$o_exit")"
printf '(ours: up to its exit; its own log: first frame %s ms after main. godot: empty project)\n' \
    "$o_inside"
printf 'startup_to_exit_ms: ours %s  godot %s  ratio %s\n' "$o_exit" "$g_exit" "$(ratio "$g_exit" "$o_exit")"

echo "# targets"
for n in $NS; do
    [ -n "${README_PATHS[$n]:-}" ] || continue
    p=$(first_run ours "$n" paths)
    a=$(first_run ours "$n" arrivals)
    ok=$(awk -v p="$p" -v a="$a" -v rp="${README_PATHS[$n]}" -v ra="${README_ARRIVALS[$n]}" \
        'BEGIN{ print (p >= 0.9 * rp && p <= 1.1 * rp && a >= 0.9 * ra && a <= 1.1 * ra) ? 1 : 0 }')
    check "$ok" "N=$n counts within 10 % of the peer's: paths $p (peer ${README_PATHS[$n]})," \
        "arrivals $a (peer ${README_ARRIVALS[$n]})"
done
for n in 100 1000; do
    if [ -z "${OURS_PF[$n]:-}" ] || [ "$have_godot" = 0 ]; then continue; fi
    ok=$(awk -v g="${GODOT_PF[$n]}" -v o="${OURS_PF[$n]}" 'BEGIN{ print (o > 0 && g / o >= 5) ? 1 : 0 }')
    check "$ok" "N=$n Godot's frame at least 5 times ours: $(ratio "${GODOT_PF[$n]}" "${OURS_PF[$n]}")x"
done
if [ "$have_godot" = 1 ]; then
    ok=$(awk -v g="$g_ff" -v o="$o_exit" 'BEGIN{ print (o <= g / 2) ? 1 : 0 }')
    check "$ok" "start-up to the first frame at most half of Godot's: ours <= $o_exit ms," \
        "half of Godot's $(half "$g_ff") ms"
fi
if [ -n "${OURS_RSS[100]:-}" ] && [ "$have_godot" = 1 ]; then
    ok=$(awk -v g="${GODOT_RSS[100]}" -v o="${OURS_RSS[100]}" 'BEGIN{ print (o <= g / 2) ? 1 : 0 }')
    check "$ok" "peak RSS at N=100 at most half of Godot's: ours ${OURS_RSS[100]} kB," \
        "half of Godot's $((GODOT_RSS[100] / 2)) kB"
fi
exit "$failed"
