#!/usr/bin/env bash
# Installs what is missing, builds, runs every test, and runs each fuzz target
# briefly (scripts/fuzz.sh, a clang build in build-fuzz/). The fuzz build and
# run go alongside the build and the tests, at a lower priority; their output
# follows the tests' summary. Tests that open windows start an Xvfb server of
# their own each (scripts/display.sh), so they run in parallel too.
# FUZZ_SECONDS=0 leaves the fuzz run out (the corpora are still replayed by CTest).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
"$ROOT/scripts/install-deps.sh"
export BRUNVALDER_SERVER="http://127.0.0.1:9"
export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
JOBS="$(nproc)"

fuzz_pid=""
fuzz_log=""
if [ "${FUZZ_SECONDS:-5}" != "0" ]; then
  fuzz_log="$(mktemp "${TMPDIR:-/tmp}/bv_fuzz_run.XXXXXX")"
  # A process group of its own (job control), so that it can be stopped as a
  # whole; not a session of its own, which the kernel would schedule as a
  # separate group with an equal share of the machine, whatever its nice value.
  set -m
  FUZZ_JOBS="${FUZZ_JOBS:-6}" FUZZ_BUILD_JOBS="${FUZZ_BUILD_JOBS:-$JOBS}" \
    nice -n 10 "$ROOT/scripts/fuzz.sh" "-max_total_time=${FUZZ_SECONDS:-5}" >"$fuzz_log" 2>&1 &
  fuzz_pid=$!
  set +m
fi
# The fuzz run (a process group of its own) does not outlive this script.
stop_fuzz() {
  if [ -n "$fuzz_pid" ]; then kill -- "-$fuzz_pid" 2>/dev/null || true; fi
  if [ -n "$fuzz_log" ]; then rm -f "$fuzz_log"; fi
}
trap stop_fuzz EXIT

"$ROOT/scripts/build.sh"

cd "$ROOT/build"
test_status=0
ctest -j "$JOBS" --output-on-failure "$@" || test_status=$?

fuzz_status=0
if [ -n "$fuzz_pid" ]; then
  wait "$fuzz_pid" || fuzz_status=$?
  fuzz_pid=""
  cat "$fuzz_log"
fi
if [ "$fuzz_status" -ne 0 ]; then
  echo "test.sh: the fuzz run FAILED (exit $fuzz_status), see above" >&2
  exit "$fuzz_status"
fi
exit "$test_status"
