#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
# No public server exists: point the web services at loopback unless told otherwise.
export BRUNVALDER_SERVER="${BRUNVALDER_SERVER:-http://127.0.0.1:9}"
exec "$ROOT/build/brunvalder" "$@"
