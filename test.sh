#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks, the fuzz replays and the tools) into build/, reusing whatever
# ./run.sh has built there, and runs every test through CTest. Then builds
# the telescope and Alpaca tests with clang into build-clang/ and runs them
# there too (scripts/clang-tests.sh). Fails when either run has a failure.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
status=0
echo "== Tests built with GCC (build/)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=1
echo "== Telescope and Alpaca tests built with clang (build-clang/)"
"$root/scripts/clang-tests.sh" || status=1
exit $status
