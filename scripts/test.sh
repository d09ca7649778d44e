#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GL tests under Xvfb).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
cd "$ROOT/build"
export BRUNVALDER_SERVER="http://127.0.0.1:9"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
JOBS="$(nproc)"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest -j "$JOBS" --output-on-failure "$@"
fi
exec ctest -j "$JOBS" --output-on-failure "$@"
