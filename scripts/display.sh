#!/usr/bin/env bash
# Runs a command with an X display of its own: a fresh Xvfb server (1920x1080,
# 24 bit), ended with the command. Every test that opens a window runs through
# this script, so such tests run side by side without seeing each other's
# windows, pointer or keys.
#
#   scripts/display.sh COMMAND [ARGUMENTS...]
#
# The number is tried from a random start in 400..899; the server's lock file
# (/tmp/.X<n>-lock) keeps it to this server, also against servers in other
# network namespaces, so the server runs outside any (run netns.sh inside
# this script, not around it). Listing a test program's tests
# (--gtest_list_tests) needs no server. A server that cannot start fails the
# run: a picture test is never skipped for want of a display.
# LP_NUM_THREADS (Mesa's software rasterizer) defaults to 4. BV_GL_PRELOAD
# (set by scripts/sanitize.sh) is preloaded into the command, not the server.
set -euo pipefail
for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then exec "$@"; fi
done
if ! command -v Xvfb >/dev/null; then
  echo "display.sh: Xvfb is missing (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

log="$(mktemp "${TMPDIR:-/tmp}/bv_xvfb.XXXXXX")"
server=""
stop() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -f "$log"
}
trap stop EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

# An X server started with SIGUSR1 ignored sends it to its parent once it
# takes connections; a taken number makes it exit instead.
ready=0
trap 'ready=1' USR1
number=""
start=$((400 + RANDOM % 500))
for try in $(seq 0 49); do
  n=$((400 + (start - 400 + try) % 500))
  [ -e "/tmp/.X$n-lock" ] && continue
  (trap '' USR1; exec setpriv --pdeathsig TERM Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp 2>"$log") &
  server=$!
  [ "$ready" -eq 1 ] || wait "$server" || true
  if [ "$ready" -eq 1 ]; then
    number=$n
    break
  fi
  server=""
done
trap : USR1  # again at every server reset
if [ -z "$number" ]; then
  echo "display.sh: Xvfb did not start:" >&2
  cat "$log" >&2
  exit 2
fi

export DISPLAY=":$number"
unset WAYLAND_DISPLAY
# Many such tests run at once: the software rasterizer keeps to a few threads
# each (its default is one per core).
export LP_NUM_THREADS="${LP_NUM_THREADS:-4}"
if [ -n "${BV_GL_PRELOAD:-}" ]; then export LD_PRELOAD="$BV_GL_PRELOAD${LD_PRELOAD:+ $LD_PRELOAD}"; fi
status=0
"$@" || status=$?
exit "$status"
