#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kivraw on its built-in data.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "$root/build/bin/Kivraw" "$@"
