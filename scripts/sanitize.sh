#!/usr/bin/env bash
# Builds the whole tree with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-sanitize/ and runs every test there.
# Any sanitizer report fails the test that caused it; leaks are reported
# except Qt's own (scripts/lsan-suppressions.txt).
#
#   scripts/sanitize.sh [ctest arguments, e.g. -R helvo]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-sanitize"

if ! command -v clang++ >/dev/null; then
  echo "sanitize.sh needs clang (Debian package clang)" >&2
  exit 2
fi
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if [[ ! -f "$build/build.ninja" ]]; then
  # Tests are listed when CTest runs (not at build time), under the
  # sanitizer options set below.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
    -DKIVRA_SANITIZE=ON -DKIVRA_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "${SANITIZE_JOBS:-4}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "${SANITIZE_JOBS:-4}" --timeout 900 "$@"
