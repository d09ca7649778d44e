#!/usr/bin/env bash
# Installs what is missing, builds, runs every test (GL tests under Xvfb), and
# runs each fuzz target briefly (scripts/fuzz.sh, a clang build in build-fuzz/).
# FUZZ_SECONDS=0 leaves the fuzz run out (the corpora are still replayed by CTest).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/build.sh"
export BRUNVALDER_SERVER="http://127.0.0.1:9"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1

fuzz_status=0
if [ "${FUZZ_SECONDS:-5}" != "0" ]; then
  FUZZ_JOBS="${FUZZ_JOBS:-6}" "$ROOT/scripts/fuzz.sh" "-max_total_time=${FUZZ_SECONDS:-5}" || fuzz_status=$?
fi

cd "$ROOT/build"
JOBS="$(nproc)"
test_status=0
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1920x1080x24" ctest -j "$JOBS" --output-on-failure "$@" || test_status=$?
else
  ctest -j "$JOBS" --output-on-failure "$@" || test_status=$?
fi
if [ "$fuzz_status" -ne 0 ]; then
  echo "test.sh: the fuzz run FAILED (exit $fuzz_status), see above" >&2
  exit "$fuzz_status"
fi
exit "$test_status"
