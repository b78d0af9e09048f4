#!/bin/sh
# Installs the dependencies, builds everything and runs the whole test suite:
# every ctest label (unit, gl, golden, slow), then each fuzz target briefly.
#   ./test.sh              normal build in build/
#   ./test.sh --sanitize   ASan+UBSan build in build-asan/
#   ./test.sh --no-fuzz    skip the fuzz smoke run
set -eu
cd "$(dirname "$0")"

sanitize=OFF
fuzz=1
builddir=build
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON; builddir=build-asan ;;
    --no-fuzz) fuzz=0 ;;
    *) echo "test.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

./scripts/install-deps

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B "$builddir" -G Ninja -DQX_SANITIZE="$sanitize"
cmake --build "$builddir" -j "$jobs"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(pwd)/scripts/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
if [ "$sanitize" = ON ]; then
  # Mesa's dlopen'ed driver leaks blocks whose stacks cannot be attributed,
  # so the sanitizer run checks memory errors and undefined behaviour and
  # leaves leak checking to whoever sets ASAN_OPTIONS=detect_leaks=1.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
fi
ctest --test-dir "$builddir" --output-on-failure -j "$jobs"

if [ "$fuzz" = 1 ]; then
  ./scripts/fuzz-smoke
fi
echo "test.sh: all tests passed"
