#!/usr/bin/env bash
# Prints, for the last CTest run in the build tree $1, each failed test's
# name and its failures (the assertion, its values and message, the row it
# was in), a few lines each. ./test.sh prints it last, so that the cause of
# a failure stays in the tail of a long log that a CI keeps only part of.
set -euo pipefail
tree=${1:?usage: failure-digest.sh BUILD_TREE}
failed="$tree/Testing/Temporary/LastTestsFailed.log"
log="$tree/Testing/Temporary/LastTest.log"
[[ -s "$failed" ]] || exit 0
echo "== Failed in $tree:"
sed 's/^/   /' "$failed"
[[ -f "$log" ]] || exit 0
# A failure's block runs from its "file:line: Failure" for at most twelve
# lines, up to the next line of the test framework's own (a step, a verdict,
# the start of a run inside) or the next failure; the
# same block printed twice (a run inside a run prints the inner one's output
# again) is printed once; each test's blocks follow its name.
awk -v cap=240 '
  /^[0-9]+\/[0-9]+ Testing: / {
    if (inside) { inside = 0; flush() }
    name = substr($0, index($0, ":") + 2); named = 0; next
  }
  /: Failure$/ {
    inside = 1; taken = 0; block = $0; next
  }
  inside {
    if ($0 ~ /^\[/ || $0 ~ /^(Note: Google Test filter|QStandardPaths)/ || $0 ~ /: Failure$/ || taken >= 12) {
      inside = 0
      flush()
      if ($0 ~ /: Failure$/) { inside = 1; taken = 0; block = $0 }
      next
    }
    block = block "\n" $0; taken++
    next
  }
  function flush() {
    if (block == "" || seen[block]++) { block = ""; return }
    if (!named) { print "-- " name; named = 1 }
    n = split(block, lines, "\n")
    for (i = 1; i <= n && printed < cap; i++) { print "   " lines[i]; printed++ }
    block = ""
  }
  END { if (inside) flush(); if (printed >= cap) print "   (more in " FILENAME ")" }
' "$log"
