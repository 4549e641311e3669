#!/usr/bin/env bash
# Installs what is missing, builds everything (the program, the tests, the
# benchmarks, the fuzz replays and the tools) into build/, reusing whatever
# ./run.sh has built there, and runs every test through CTest. Then runs the
# telescope and Alpaca tests built with clang in build-clang/ too
# (scripts/clang-tests.sh). Fails when either run has a failure.
#
# The clang tree is built from the start, beside the GCC tree's build, at
# the lowest priority: it takes only the time that build leaves idle (its
# last links). Once the GCC tree is built, the clang tree's build goes on at
# the tests' own priority and its tests follow it at once, beside the GCC
# tree's: most of their time is spent waiting on a simulated mount or
# server, and run after the GCC tree's they kept the run waiting on them at
# its end. Their output follows the GCC tree's.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"

# In a session of its own, so that the trap ends the whole build when this
# script ends early. A new session is a scheduling group of its own where the
# kernel groups sessions (autogroup, sched(7)): a nice value then weighs only
# within the group, so the group itself is given the lowest priority too.
clang_log=$(mktemp "${TMPDIR:-/tmp}/kivra-clang.XXXXXX")
setsid sh -c 'echo 19 >/proc/self/autogroup 2>/dev/null; exec nice -n 19 "$0" --build-only' \
  "$root/scripts/clang-tests.sh" >"$clang_log" 2>&1 &
clang_job=$!
trap 'kill -- "-$clang_job" 2>/dev/null || true; rm -f "$clang_log"' EXIT

"$root/scripts/build.sh"
# Started again at the tests' priority (a nice value is not lowered without
# privilege): Ninja goes on from what the first run finished.
kill -- "-$clang_job" 2>/dev/null || true
wait "$clang_job" 2>/dev/null || true
setsid "$root/scripts/clang-tests.sh" >"$clang_log" 2>&1 &
clang_job=$!

status=0
# Tests at three times as many as there are cores, and two more: about half
# of a test's time, and most of a test's under a window manager, is spent
# waiting (on a simulated mount, a local server, an X server and a window
# manager), and no test's outcome rests on how fast a loaded machine
# answers. The tests under a window manager take a slot of the resource
# "displays" each (kivraw/CMakeLists.txt): two per core at once, and two
# more, so that a slot per core stays with the tests that compute.
# The two more weigh on few cores: on two, the tests under a window manager
# held their four slots from the start to the end of the run, its processors
# half idle.
cores=$(nproc)
resources="$root/build/ctest-resources.json"
printf '{"version": {"major": 1, "minor": 0}, "local": [{"displays": [{"id": "0", "slots": %d}]}]}\n' \
  "$((cores * 2 + 2))" >"$resources"
echo "== Tests built with GCC (build/)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$((cores * 3 + 2))" --timeout 600 \
  --resource-spec-file "$resources") || status=1
gcc_failed=$status
echo "== Telescope and Alpaca tests built with clang (build-clang/)"
clang_status=0
wait "$clang_job" || clang_status=$?
cat "$clang_log"
if ((clang_status != 0)); then
  echo "The clang tree's build or its tests failed" >&2
  status=1
fi
# The failures last, where a CI that keeps only the log's tail still has
# them.
if ((gcc_failed)); then
  "$root/scripts/failure-digest.sh" "$root/build" || true
fi
if ((clang_status != 0)) && [[ -d "$root/build-clang/Testing" ]]; then
  "$root/scripts/failure-digest.sh" "$root/build-clang" || true
fi
exit $status
