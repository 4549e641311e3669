#!/usr/bin/env bash
# Builds the telescope and Alpaca tests with Clang into build-clang/ and runs
# them through CTest, so that code one compiler gets wrong and the other
# right (the Alpaca driver's coroutines) fails a test. ./test.sh runs it
# after the GCC tree's tests.
#
#   scripts/clang-tests.sh [ctest arguments, e.g. -R Ascom]
#   scripts/clang-tests.sh --build-only     builds, runs nothing
#
# Only these test programs and what they link are built here; the other
# programs' tests are left out by their labels (every test carries the name
# of its program as a label).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-clang"
programs=(kivraw_telescope_tests platform_tests)
build_only=false
if [[ ${1:-} == --build-only ]]; then
  build_only=true
  shift
fi

if ! command -v clang++ >/dev/null; then
  echo "clang-tests.sh needs clang (Debian package clang)" >&2
  exit 2
fi
# The telescope tests link only the telescope's library and what it reaches
# (KIVRAW_TESTS_OF_OWN_LIBRARY) and compile their own precompiled header, so
# the folders above the telescope (the main window, the planner, the solar
# system, the asteroids) are not compiled here. Given every time, so that a
# tree configured before gets it too.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIVRA_BUILD_BENCH=OFF \
  -DKIVRAW_TESTS_OF_OWN_LIBRARY=telescope >/dev/null
cmake --build "$build" -j "${KIVRA_BUILD_JOBS:-$(nproc)}" --target "${programs[@]}"
if $build_only; then
  exit 0
fi

labels=$(IFS='|'; echo "${programs[*]}")
cd "$build"
export QT_QPA_PLATFORM=offscreen
# Three times as many as there are cores, as ./test.sh runs the GCC tree's:
# most of these tests wait on a simulated mount or server.
ctest --output-on-failure -j "$(($(nproc) * 3))" --timeout 600 -L "^($labels)\$" "$@"
