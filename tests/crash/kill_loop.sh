#!/usr/bin/env bash
# Kills the real game at random moments, with kill -9 and with SIGTERM, on a data folder that
# holds a save of known money and a player's preferences, and checks after every try that
# nothing was lost: save.json holds the saved money in the exact form the game writes, the
# preferences are unchanged, no file was judged damaged and kept aside, a SIGTERM ended the
# game cleanly, and the next clean start leaves no temporary file of an interrupted write.
#
#   tests/crash/kill_loop.sh                           150 kill -9 and 50 SIGTERM (the CI loop)
#   tests/crash/kill_loop.sh --kills 1000 --terms 300  a longer loop, on demand
#
# Options:
#   --binary PATH    the game (default build/release/app/esgabus)
#   --kills N        tries ended by kill -9 (default 150)
#   --terms N        tries ended by SIGTERM (default 50)
#   --windowed       run the game in its window (needs DISPLAY) instead of --headless
#   --keep           keep the work folder (the data folders of failed tries are kept anyway)
# Exits 1 when any try lost or changed something, 2 on a usage error.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
binary="$ROOT/build/release/app/esgabus"
kills=150
terms=50
windowed=0
keep=0

usage() {
    sed -n '2,17p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

count_arg() {
    if ! [[ "${2:-}" =~ ^[0-9]+$ ]]; then
        echo "kill_loop: $1 needs a whole number" >&2
        exit 2
    fi
}

while [[ $# -gt 0 ]]; do
    case "$1" in
        --binary)
            binary="${2:?--binary needs a path}"
            shift
            ;;
        --kills)
            count_arg "$1" "${2:-}"
            kills="$2"
            shift
            ;;
        --terms)
            count_arg "$1" "${2:-}"
            terms="$2"
            shift
            ;;
        --windowed) windowed=1 ;;
        --keep) keep=1 ;;
        -h | --help)
            usage
            exit 0
            ;;
        *)
            echo "kill_loop: unknown option: $1" >&2
            usage >&2
            exit 2
            ;;
    esac
    shift
done
if [[ ! -x "$binary" ]]; then
    echo "kill_loop: no game at $binary (scripts/setup.sh builds it)" >&2
    exit 2
fi
if [[ $windowed -eq 1 && -z "${DISPLAY:-}" ]]; then
    echo "kill_loop: --windowed needs a display (run it under xvfb-run -a)" >&2
    exit 2
fi
mode=(--headless)
[[ $windowed -eq 1 ]] && mode=()
export ALSOFT_DRIVERS="${ALSOFT_DRIVERS:-null}"

work="$(mktemp -d "${TMPDIR:-/tmp}/esgabus-kill-loop.XXXXXX")"
data="$work/data"
reference="$work/reference"
failures="$work/failures"
cleanup() {
    if [[ $keep -eq 0 && ! -d "$failures" ]]; then rm -rf "$work"; fi
}
trap cleanup EXIT

# The money and the preferences every try must find again. The preferences are written in
# the store's own form (sorted keys, four spaces, one line end), so a store that rewrites
# them unchanged writes the same bytes.
money=6003
expected_save="$(printf '{\n    "playerMoney": %d\n}' "$money")"
mkdir -p "$data"
printf '%s' "$expected_save" >"$data/save.json"
# The settings as the game stores them (a whole record, not the defaults) and a name.
settings='{\"musicVolume\":0.25,\"sfxVolume\":0.5,\"graphicsQuality\":2,\"targetFrameRate\":90,'
settings+='\"languageIndex\":1,\"postProcessing\":false,\"showFps\":false}'
printf '{\n    "GameSettings": "%s",\n    "PlayerName": "Sari"\n}\n' "$settings" >"$data/prefs.json"
cp "$data/prefs.json" "$work/prefs.fixture"

run_clean() {
    # --frames 0 to 2: a start that quits before its first frame must keep the save too.
    timeout 60 "$binary" "${mode[@]}" --frames $((RANDOM % 3)) --data-dir "$data" >>"$work/clean.log" 2>&1
}

# One clean run makes the rest of the folder (identity, leaderboard) and shows what the game
# itself writes: the save must be byte for byte the expected form.
if ! run_clean; then
    echo "kill_loop: the game does not run cleanly on the fixture; see $work/clean.log" >&2
    keep=1
    exit 1
fi
if [[ "$(cat "$data/save.json")" != "$expected_save" ]] || ! cmp -s "$data/prefs.json" "$work/prefs.fixture"; then
    echo "kill_loop: a clean run changed the fixture (save.json or prefs.json); see $data" >&2
    keep=1
    exit 1
fi
cp -a "$data" "$reference"

money_lost=0 save_damaged=0 prefs_changed=0 kept_aside=0 temps_left=0 hangs=0 unclean=0 early=0
before_handler=0
failed_tries=0

# Random milliseconds below the limit, from two draws of $RANDOM (15 bits each).
random_ms() { echo $(((RANDOM * 32768 + RANDOM) % $1)); }

# The money in save.json, or "none" when there is no number in the save's form.
saved_money() {
    sed -n 's/^    "playerMoney": \(-\{0,1\}[0-9]\{1,\}\)$/\1/p' "$data/save.json" 2>/dev/null | head -1 | grep . ||
        echo none
}

# Checks the folder after a try or a clean start: adds what is wrong to `problems` and marks
# the kind in `flags` (each kind is counted once per try).
check_data() {
    local stage="$1"
    if [[ ! -f "$data/save.json" ]]; then
        problems+=("$stage: save.json is missing")
        flags[money]=1
    else
        local found
        found="$(saved_money)"
        if [[ "$found" != "$money" ]]; then
            problems+=("$stage: save.json holds money $found, not $money")
            flags[money]=1
        elif [[ "$(cat "$data/save.json")" != "$expected_save" ]]; then
            problems+=("$stage: save.json is not in the game's form")
            flags[damaged]=1
        fi
    fi
    if ! cmp -s "$data/prefs.json" "$reference/prefs.json"; then
        problems+=("$stage: prefs.json changed or is gone")
        flags[prefs]=1
    fi
    local aside
    aside="$(find "$data" -maxdepth 1 -name '*.bad-*' | wc -l)"
    if [[ $aside -gt 0 ]]; then
        problems+=("$stage: $aside file(s) judged damaged and kept aside")
        flags[aside]=1
    fi
}

tries=$((kills + terms))
kills_left=$kills
terms_left=$terms
for ((try = 1; try <= tries; try++)); do
    # The signals are interleaved at random, so neither kind always meets the other's leftovers.
    if [[ $terms_left -eq 0 ]] || { [[ $kills_left -gt 0 ]] && [[ $((RANDOM % (kills_left + terms_left))) -lt $kills_left ]]; }; then
        signal=KILL
        kills_left=$((kills_left - 1))
    else
        signal=TERM
        terms_left=$((terms_left - 1))
    fi
    # A third of the moments fall in the start-up (the load runs in the first frame), a third
    # in the first frames, a third anywhere in the first second of play.
    case $((RANDOM % 3)) in
        0) delay=$(random_ms 40) ;;
        1) delay=$(random_ms 200) ;;
        *) delay=$(random_ms 1000) ;;
    esac
    log="$work/try.log"
    # The game runs below a wrapper that takes its exit status, so the shell's own "Killed"
    # notices stay out of the report.
    rm -f "$work/pid" "$work/status"
    (
        "$binary" "${mode[@]}" --frames 100000 --data-dir "$data" >"$log" 2>&1 &
        echo $! >"$work/pid"
        status=0
        wait $! || status=$?
        echo $status >"$work/status"
    ) 2>/dev/null &
    wrapper=$!
    until [[ -s "$work/pid" ]]; do sleep 0.001; done
    pid="$(cat "$work/pid")"
    sleep "$(printf '0.%03d' "$delay")"
    problems=()
    declare -A flags=()
    if kill -0 "$pid" 2>/dev/null; then
        kill "-$signal" "$pid" 2>/dev/null || true
    else
        early=$((early + 1))
    fi
    # A SIGTERM must end the game within seconds, through its quit.
    waited=0
    while kill -0 "$pid" 2>/dev/null && [[ $waited -lt 100 ]]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        problems+=("the game did not end within 10 s of SIGTERM")
        hangs=$((hangs + 1))
        kill -KILL "$pid" 2>/dev/null || true
    fi
    wait "$wrapper" || true
    status="$(cat "$work/status")"
    # 143 is SIGTERM's own default: it came before main installed the handler, when nothing
    # has been read or written yet (the files are checked below all the same).
    if [[ $signal == TERM && $status -eq 143 ]]; then
        before_handler=$((before_handler + 1))
    elif [[ $signal == TERM && $status -ne 0 && $waited -lt 100 ]]; then
        problems+=("SIGTERM ended the game with status $status")
        unclean=$((unclean + 1))
    fi
    check_data "after kill -$signal at ${delay} ms"
    if ! run_clean; then
        problems+=("the next clean start failed")
        unclean=$((unclean + 1))
    fi
    temps="$(find "$data" -maxdepth 1 -name '.*.tmp-*' | wc -l)"
    if [[ $temps -gt 0 ]]; then
        problems+=("$temps temporary file(s) left after the next clean start")
        temps_left=$((temps_left + 1))
    fi
    check_data "after the next clean start"
    [[ -n "${flags[money]:-}" ]] && money_lost=$((money_lost + 1))
    [[ -n "${flags[damaged]:-}" ]] && save_damaged=$((save_damaged + 1))
    [[ -n "${flags[prefs]:-}" ]] && prefs_changed=$((prefs_changed + 1))
    [[ -n "${flags[aside]:-}" ]] && kept_aside=$((kept_aside + 1))

    if [[ ${#problems[@]} -gt 0 ]]; then
        failed_tries=$((failed_tries + 1))
        mkdir -p "$failures"
        cp -a "$data" "$failures/try-$try"
        cp "$log" "$failures/try-$try.log"
        printf 'kill_loop: try %d (kill -%s at %d ms):\n' "$try" "$signal" "$delay" >&2
        printf '    %s\n' "${problems[@]}" >&2
        # Every try starts from an intact folder, so one fault is not counted again and again.
        rm -rf "$data"
        cp -a "$reference" "$data"
    fi
done

echo "kill_loop: $tries tries ($kills kill -9, $terms SIGTERM; $early ended before the signal)"
echo "  tries that lost money:               $money_lost"
echo "  tries that damaged the save file:    $save_damaged"
echo "  tries that changed the preferences:  $prefs_changed"
echo "  tries that made a file be kept aside: $kept_aside"
echo "  tries that left a temporary file:    $temps_left"
echo "  SIGTERM before its handler:          $before_handler (nothing to lose yet)"
echo "  SIGTERM hangs:                       $hangs"
echo "  unclean exits:                       $unclean"
if [[ $failed_tries -gt 0 ]]; then
    echo "kill_loop: $failed_tries tries failed; their data folders are in $failures" >&2
    exit 1
fi
echo "kill_loop: nothing lost"
