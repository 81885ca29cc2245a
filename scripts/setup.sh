#!/usr/bin/env bash
# Installs what the build needs on Debian 12, then configures and builds one tree.
# Safe to run again: packages already present are left alone, and an existing tree is
# reconfigured and built incrementally.
#
#   scripts/setup.sh              release tree (RelWithDebInfo) in build/release
#   scripts/setup.sh --sanitize   AddressSanitizer + UBSan tree (Debug) in build/sanitize
#
# Environment:
#   BUILD_DIR   build tree to use instead of the default above (taken as given, so a relative
#               path is relative to the current directory)
#   JOBS        parallel build jobs (default: number of cores)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

usage() {
    sed -n '2,12p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
}

sanitize=0
for arg in "$@"; do
    case "$arg" in
        --sanitize) sanitize=1 ;;
        -h | --help)
            usage
            exit 0
            ;;
        *)
            echo "setup: unknown option: $arg" >&2
            usage >&2
            exit 2
            ;;
    esac
done

# Everything the engine, game, leaderboard, tests and the windowed run under Xvfb use.
# libgl1-mesa-dri, libglx-mesa0, libegl-mesa0, libgl1 and libegl1 give Mesa's llvmpipe
# software renderer, which is the only GL there is on a machine without a GPU.
# postgresql-15 and postgresql-common (pg_virtualenv) give the leaderboard tests a throwaway
# server of their own; nothing is left running.
PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libsdl2-dev libepoxy-dev libglm-dev libstb-dev fonts-dejavu-core libopenal-dev
    libbullet-dev librecast-dev nlohmann-json3-dev libcurl4-openssl-dev libcpp-httplib-dev
    libsqlite3-dev libssl-dev libcli11-dev libtomlplusplus-dev tzdata libicu-dev libboost-locale-dev gettext
    libpq-dev postgresql-15 postgresql-common
    libgtest-dev libgmock-dev libbenchmark-dev
    iproute2  # ss, which a service test reads the listen queue with
    xvfb xauth xdotool libgl1 libegl1 libgl1-mesa-dri libglx-mesa0 libegl-mesa0
    clang-format clang-tidy
    # scripts/fuzz.sh only: clang and its libFuzzer runtime (the test trees build with gcc).
    clang libclang-rt-14-dev
)

install_missing_packages() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "setup: not a Debian system (no dpkg-query); assuming the libraries are installed" >&2
        return
    fi
    local missing=() pkg status
    for pkg in "${PACKAGES[@]}"; do
        status="$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)"
        if [[ "$status" != "installed" ]]; then
            missing+=("$pkg")
        fi
    done
    if [[ ${#missing[@]} -eq 0 ]]; then
        echo "setup: all ${#PACKAGES[@]} packages are installed"
        return
    fi

    local sudo=()
    if [[ "$(id -u)" -ne 0 ]]; then
        if ! command -v sudo >/dev/null 2>&1; then
            echo "setup: missing packages and no sudo to install them as root: ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "setup: installing ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y --no-install-recommends "${missing[@]}"
}

install_missing_packages

if [[ $sanitize -eq 1 ]]; then
    build_dir="${BUILD_DIR:-$ROOT/build/sanitize}"
    # Benchmarks timed under the sanitizers mean nothing; the release tree builds them.
    cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DESGABUS_SANITIZE=ON -DESGABUS_BENCH=OFF)
else
    build_dir="${BUILD_DIR:-$ROOT/build/release}"
    cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DESGABUS_SANITIZE=OFF -DESGABUS_BENCH=ON)
fi
jobs="${JOBS:-$(nproc)}"

echo "setup: configuring $build_dir"
cmake -S "$ROOT" -B "$build_dir" -G Ninja "${cmake_args[@]}"
echo "setup: building $build_dir with $jobs jobs"
cmake --build "$build_dir" -j "$jobs"

# Editors and clang-tidy look for compile_commands.json at the root; point it at the default
# release tree, and never replace a link or file someone made themselves.
if [[ "$build_dir" == "$ROOT/build/release" && ! -e "$ROOT/compile_commands.json" \
    && ! -L "$ROOT/compile_commands.json" ]]; then
    ln -s build/release/compile_commands.json "$ROOT/compile_commands.json"
fi
