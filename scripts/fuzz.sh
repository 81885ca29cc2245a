#!/usr/bin/env bash
# Builds the libFuzzer tree (clang, ASan + UBSan) and fuzzes one target or all of them, then
# prints, per target, how many inputs ran and how many crashes were found.
#
#   scripts/fuzz.sh                       every target, 60 seconds each
#   scripts/fuzz.sh preferences 600       one target (tests/fuzz/<name>.cpp) for 600 seconds
#   scripts/fuzz.sh --merge all 300       also adds the fewest new inputs that reach code the
#                                         seeds do not to tests/fuzz/corpus/<name>/ (only
#                                         when asked)
#
# New inputs are kept between runs in build/fuzz/runs/<name>/corpus; a crash's input is left
# in build/fuzz/runs/<name>/ (crash-*, leak-*, timeout-*, oom-*) and fuzzing goes on for the
# rest of the time, up to five crashes (an unmended fault is found again at once). Copy each
# reproducer into tests/fuzz/regressions/<name>/, named by what it holds: scripts/test.sh then
# replays it for ever.
#
# Environment:
#   FUZZ_BUILD_DIR   default build/fuzz
#   JOBS             parallel build jobs (default 3)
#   PARALLEL         targets fuzzed at the same time (default 1)
# Exits 1 when a crash was found, 2 on a usage error.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Absolute: each target runs inside its own run folder.
build_dir="$(realpath -m "${FUZZ_BUILD_DIR:-$ROOT/build/fuzz}")"
jobs="${JOBS:-3}"
parallel="${PARALLEL:-1}"
fuzz_dir="$ROOT/tests/fuzz"

usage() {
    sed -n '2,21p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

merge=0
positional=()
for arg in "$@"; do
    case "$arg" in
        --merge) merge=1 ;;
        -h | --help)
            usage
            exit 0
            ;;
        -*)
            echo "fuzz: unknown option: $arg" >&2
            usage >&2
            exit 2
            ;;
        *) positional+=("$arg") ;;
    esac
done
target="${positional[0]:-all}"
seconds="${positional[1]:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [[ "$seconds" -eq 0 ]]; then
    echo "fuzz: SECONDS must be a whole number above 0, not '$seconds'" >&2
    exit 2
fi

all_targets=()
for source in "$fuzz_dir"/*.cpp; do
    all_targets+=("$(basename "$source" .cpp)")
done
if [[ "$target" == all ]]; then
    targets=("${all_targets[@]}")
elif [[ -f "$fuzz_dir/$target.cpp" ]]; then
    targets=("$target")
else
    echo "fuzz: no target '$target'; the targets are: ${all_targets[*]}" >&2
    exit 2
fi

if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz: clang++ is not installed (scripts/setup.sh installs it)" >&2
    exit 1
fi
echo "fuzz: configuring $build_dir"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DESGABUS_FUZZ=ON -DESGABUS_TESTS=OFF -DESGABUS_BENCH=OFF >/dev/null
echo "fuzz: building ${targets[*]} with $jobs jobs"
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]/#/fuzz_}"

# libFuzzer reports through these; leaks count as crashes, as in the test trees.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Fuzzes one target for the whole time; after a crash it starts again with what is left, until
# the fifth.
# Writes "<executions> <crashes>" to runs/<name>/result.
fuzz_one() {
    local name="$1"
    local run_dir="$build_dir/runs/$name"
    local binary="$build_dir/tests/fuzz/fuzz_$name"
    local seeds="$fuzz_dir/corpus/$name" regressions="$fuzz_dir/regressions/$name"
    local dict=()
    [[ -f "$fuzz_dir/$name.dict" ]] && dict=("-dict=$fuzz_dir/$name.dict")
    mkdir -p "$run_dir/corpus"
    local inputs=("$run_dir/corpus" "$seeds")
    [[ -d "$regressions" ]] && inputs+=("$regressions")

    local executions=0 crashes=0 end=$((SECONDS + seconds)) left ran log scratch
    # The targets' scratch files, on tmpfs when there is one; libFuzzer's exit skips their
    # own clean-up, so the folder goes here.
    scratch="$(mktemp -d "$([[ -d /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/esgabus-fuzz.XXXXXX")"
    while left=$((end - SECONDS)) && [[ $left -gt 0 && $crashes -lt 5 ]]; do
        log="$run_dir/run-$(date -u +%Y%m%dT%H%M%SZ)-$RANDOM.log"
        # A hang is a fault too: no input may take 10 s.
        (cd "$run_dir" && TMPDIR="$scratch" "$binary" -max_total_time="$left" -timeout=10 -print_final_stats=1 \
            -artifact_prefix="$run_dir/" "${dict[@]}" "${inputs[@]}") >"$log" 2>&1 || true
        ran="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
        executions=$((executions + ${ran:-0}))
        if grep -q '^artifact_prefix=.*Test unit written to' "$log"; then
            crashes=$((crashes + 1))
            echo "fuzz: $name: crash: $(sed -n 's/.*Test unit written to //p' "$log"), see $log" >&2
            if ! grep -q 'INITED' "$log"; then
                # The seeds or the reproducers themselves fail: fuzzing on would find only that.
                echo "fuzz: $name: an input of its corpus or regressions fails; stopping" >&2
                break
            fi
        elif [[ -z "$ran" ]]; then
            echo "fuzz: $name: libFuzzer did not run, see $log" >&2
            break
        else
            rm -f "$log"
        fi
    done
    if [[ $merge -eq 1 ]]; then
        mkdir -p "$seeds"
        # Into the repository only inputs that reach code the seeds do not (edges, not hit
        # counts), and the fewest that do: the corpus stays small enough to replay in seconds.
        TMPDIR="$scratch" "$binary" -set_cover_merge=1 -use_counters=0 "${dict[@]}" "$seeds" "$run_dir/corpus" \
            >"$run_dir/merge.log" 2>&1 ||
            echo "fuzz: $name: merge failed, see $run_dir/merge.log" >&2
    fi
    rm -rf "$scratch"
    echo "$executions $crashes" >"$run_dir/result"
}

running=0
for name in "${targets[@]}"; do
    echo "fuzz: $name for $seconds s"
    fuzz_one "$name" &
    running=$((running + 1))
    if [[ $running -ge $parallel ]]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

status=0
printf '%-20s %14s %8s\n' target executions crashes
for name in "${targets[@]}"; do
    read -r executions crashes <"$build_dir/runs/$name/result"
    printf '%-20s %14s %8s\n' "$name" "$executions" "$crashes"
    [[ $crashes -gt 0 ]] && status=1
done
exit $status
