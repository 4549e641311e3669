#!/usr/bin/env bash
# Configures build/ once and builds the given targets into it, or everything
# when none is given:
#   scripts/build.sh                 everything (what ./test.sh runs)
#   scripts/build.sh Kivraw Reset    the program and what it needs
# ./run.sh and ./test.sh share this one build tree and its configuration, so
# whatever one has built the other reuses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
jobs=${KIVRA_BUILD_JOBS:-$(nproc)}
if (($# > 0)); then
  cmake --build build -j "$jobs" --target "$@"
else
  cmake --build build -j "$jobs"
fi
