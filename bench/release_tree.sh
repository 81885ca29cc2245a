# Sourced by the peer scripts: makes sure BUILD_DIR is a release tree with the given targets
# built, configuring it first when it does not exist yet. Sets build_type; logs the build to
# $OUT/build.log and exits through die() when the tree is not a release one or the build fails.
#
#   build_release_tree TARGET...
build_release_tree() {
    if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DESGABUS_TESTS=OFF >/dev/null
    fi
    build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
    case "$build_type" in
        Release | RelWithDebInfo) ;;
        *) die "$BUILD_DIR is a '$build_type' tree; point BUILD_DIR at a Release tree" ;;
    esac
    cmake --build "$BUILD_DIR" --target "$@" -- -j"$JOBS" >"$OUT/build.log" 2>&1 ||
        { cat "$OUT/build.log" >&2; die "build failed"; }
}
