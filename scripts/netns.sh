#!/bin/sh
# Runs a command in a private network namespace: loopback only, switched on,
# with a route for the LAN beacons' broadcasts (255.255.255.255) through it.
# Everything the command listens on, connects to or broadcasts stays inside;
# nothing reaches a real network. Every test that uses the game's LAN ports
# (TCP 47820, UDP 47821) runs through this script.
#
#   scripts/netns.sh COMMAND [ARGUMENTS...]
set -eu
exec unshare --user --map-root-user --net sh -c '
  ip link set lo up &&
  ip route add broadcast 255.255.255.255 dev lo table local src 127.0.0.1 &&
  exec "$@"' netns "$@"
