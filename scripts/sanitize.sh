#!/usr/bin/env bash
# Builds the project with a sanitizer (clang) in a folder beside build/ and
# runs tests there:
#
#   scripts/sanitize.sh address [CTEST ARGUMENTS...]  # build-asan/: ASan + UBSan, every test
#   scripts/sanitize.sh thread [CTEST ARGUMENTS...]   # build-tsan/: TSan, the threaded code's tests
#
# --build-only or --test-only right after the kind does one half (.ci/run
# builds while other tests run).
# A report of either ends the program with an error, so the test that caused
# it fails. Leaks of system libraries are suppressed in
# scripts/sanitizers/lsan.supp, each with its reason; nothing else is. Tests
# that open a window get the GL driver preloaded: Mesa unloads it before the
# leak check at exit, which could then neither name its leaks nor tell them
# from the game's.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
kind="${1:-}"
[ $# -gt 0 ] && shift
build=1
test=1
case "${1:-}" in
  --build-only) test=0; shift ;;
  --test-only) build=0; shift ;;
esac
case "$kind" in
  address) BUILD="$ROOT/build-asan" ;;
  thread) BUILD="$ROOT/build-tsan" ;;
  *)
    echo "usage: scripts/sanitize.sh address|thread [ctest arguments...]" >&2
    exit 2
    ;;
esac
"$ROOT/scripts/install-deps.sh"
export BRUNVALDER_SERVER="http://127.0.0.1:9"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
JOBS="$(nproc)"

if [ "$build" -eq 1 ]; then
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBV_SANITIZE="$kind" \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  fi
  if [ "$kind" = address ]; then
    cmake --build "$BUILD" -j "$JOBS"
  else
    # The test programs marked THREADED in their CMakeLists (bv_test).
    cmake --build "$BUILD" -j "$JOBS" --target bv_threaded_tests
  fi
fi
[ "$test" -eq 1 ] || exit 0

export ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/sanitizers/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
for dir in "/usr/lib/$(gcc -print-multiarch)/dri" /usr/lib/dri; do
  if [ -f "$dir/swrast_dri.so" ]; then
    export BV_GL_PRELOAD="$dir/swrast_dri.so"
    break
  fi
done

cd "$BUILD"
if [ "$kind" = address ]; then
  ctest -j "$JOBS" --output-on-failure "$@"
else
  ctest -j "$JOBS" --output-on-failure -L '^threaded$' "$@"
fi
