#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks, the fuzz replays and the tools) into build/, reusing whatever
# ./run.sh has built there, and runs every test through CTest. Then runs the
# telescope and Alpaca tests built with clang in build-clang/ too
# (scripts/clang-tests.sh). Fails when either run has a failure.
#
# The clang tree is built from the start, beside the GCC tree's build and
# tests, at the lowest priority: it takes only the time the others leave idle
# (the end of a build waiting on its last links, the tests waiting on a
# simulated mount, a server or a window manager) and so never slows a test
# down. Its tests run as soon as it is built, beside the GCC tree's: most of
# their time is spent waiting too. Their output follows the GCC tree's.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"

# In a session of its own, so that the trap ends the whole build when this
# script ends early. A new session is a scheduling group of its own where the
# kernel groups sessions (autogroup, sched(7)): a nice value then weighs only
# within the group, so the group itself is given the lowest priority too.
clang_log=$(mktemp "${TMPDIR:-/tmp}/kivra-clang-build.XXXXXX")
setsid sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$0" --build-only' \
  "$root/scripts/clang-tests.sh" >"$clang_log" 2>&1 &
clang_build=$!
trap 'kill -- "-$clang_build" 2>/dev/null || true; rm -f "$clang_log"' EXIT

"$root/scripts/build.sh"
status=0
# Tests at three times as many as there are cores: about half of a test's
# time, and most of a test's under a window manager, is spent waiting (on a
# simulated mount, a local server, an X server and a window manager), and
# no test's outcome rests on how fast a loaded machine answers. The tests
# under a window manager take a slot of the resource "displays" each
# (kivraw/CMakeLists.txt): at most two per core at once, so that a third of
# CTest's slots stays with the tests that compute.
cores=$(nproc)
resources="$root/build/ctest-resources.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [{"id": "0", "slots": %d}]}]}\n' \
  "$((cores * 2))" >"$resources"
echo "== Tests built with GCC (build/)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen exec ctest --output-on-failure -j "$((cores * 3))" --timeout 600 \
  --resource-spec-file "$resources") &
gcc_tests=$!
clang_tests_log=$(mktemp "${TMPDIR:-/tmp}/kivra-clang-tests.XXXXXX")
trap 'kill -- "-$clang_build" 2>/dev/null || true; kill "$gcc_tests" 2>/dev/null || true; rm -f "$clang_log" "$clang_tests_log"' EXIT
clang_built=true
clang_passed=true
if wait "$clang_build"; then
  "$root/scripts/clang-tests.sh" >"$clang_tests_log" 2>&1 || clang_passed=false
else
  clang_built=false
fi
wait "$gcc_tests" || status=1
echo "== Telescope and Alpaca tests built with clang (build-clang/)"
if $clang_built; then
  cat "$clang_tests_log"
  $clang_passed || status=1
else
  cat "$clang_log"
  echo "The clang tree's build failed" >&2
  status=1
fi
exit $status
