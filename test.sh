#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks, the fuzz replays and the tools) into build/, reusing whatever
# ./run.sh has built there, and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
cd "$root/build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j "$(nproc)" --timeout 600
