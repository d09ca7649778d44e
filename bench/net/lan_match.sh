#!/bin/sh
# The speed of a LAN match with eight processes: a host and seven clients
# (build/lan_peer, window-less) play a whole match on the first built-in map,
# the clients sending their armies against the host. Prints the host's
# figures: main-thread CPU of the simulation and network steps per frame
# (mean and 99th percentile), the whole process's CPU per frame (with the
# connection threads), and the bytes sent per second to each client.
#
#   bench/net/lan_match.sh [BUILD_DIR]
#
# Runs in a private network namespace; nothing reaches a real network.
set -eu
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export BRUNVALDER_SERVER="${BRUNVALDER_SERVER:-http://127.0.0.1:9}"
mkdir -p "$out/appdata"
export APPDATA="$out/appdata"
"$here/../../scripts/netns.sh" sh -c '
  cd "$1"
  ./lan_peer --host --name Hanna --humans 8 --teams 0,1,1,1,1,1,1,1 --stats --limit 300 > "$2/host.out" 2>/dev/null &
  for i in 1 2 3 4 5 6 7; do
    ./lan_peer --name Spieler$i --join 127.0.0.1 --attack --limit 300 > "$2/client$i.out" 2>/dev/null &
  done
  wait' netns "$build" "$out"
grep -E "^(END|STATS)" "$out/host.out"
grep -h "^RATE" "$out"/client*.out | head -1
