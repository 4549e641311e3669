#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks, the fuzz replays and the tools) into build/, reusing whatever
# ./run.sh has built there, and runs every test through CTest. Beside that
# run it builds the telescope and Alpaca tests with clang into build-clang/
# and runs them there too (scripts/clang-tests.sh). Fails when either run has
# a failure.
#
# The two go side by side because most telescope and Alpaca tests wait on a
# simulated mount or server rather than compute: the clang tree's build and
# tests fill the cores those waits leave idle. Its output is printed after
# the GCC tree's, so each run's summary stays whole.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

clang_log=$(mktemp "${TMPDIR:-/tmp}/kivra-clang-tests.XXXXXX")
trap 'rm -f "$clang_log"' EXIT
"$root/scripts/clang-tests.sh" >"$clang_log" 2>&1 &
clang_pid=$!

status=0
echo "== Tests built with GCC (build/)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 600) || status=1
echo "== Telescope and Alpaca tests built with clang (build-clang/)"
wait "$clang_pid" || status=1
cat "$clang_log"
exit $status
