#!/usr/bin/env bash
# Installs what is missing, builds only what the program needs to start
# (Kivraw, its libraries, Reset) and starts Kivraw on its built-in data.
# The tests, benchmarks and tools are left to ./test.sh, which reuses this
# build.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" Kivraw Reset
exec "$root/build/bin/Kivraw" "$@"
