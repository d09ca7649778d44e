#!/bin/sh
# A LAN match under load, run by hand (not in CI): a host and seven clients
# (build/lan_peer, window-less) play for ten minutes of game time while one
# client floods the chat (20 lines a second), 31 connections that never
# join are held open (each one closed by the host is opened again a second
# later), and every minute one client is killed (kill -9) and started again
# (in turn Spieler7, 6, 5 and 4, then their new processes): it comes back to
# a running match and must be told so. Afterwards it checks that the clients
# not killed played on to the end, that only the killed ones were handed to
# the computer, that every restarted client was told why it cannot join,
# that the host's resident memory stayed under 200 MB, and that every state
# a client applied is one the host sent (same time, same digest).
#
#   bench/net/soak.sh [BUILD_DIR] [SECONDS]
#
# Runs in a private network namespace; nothing reaches a real network.
set -eu
export LC_ALL=C
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
seconds="${2:-600}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export BRUNVALDER_SERVER="${BRUNVALDER_SERVER:-http://127.0.0.1:9}"
export BRUNVALDER_NETLOG=1
limit=$((seconds + 120))

"$here/../../scripts/netns.sh" sh -c '
  cd "$1"; out="$2"; seconds="$3"; limit="$4"
  mkdir -p "$out/app_host"
  # The computer takes the killed players over: on the largest map, with
  # its first wave late, the match lasts.
  APPDATA="$out/app_host" ./lan_peer --host --name Hanna --humans 8 --teams 0,1,1,1,1,1,1,1 \
    --map Wüstenstrom --first-attack 60 --seconds "$seconds" --limit "$limit" \
    > "$out/host.out" 2> "$out/host.err" &
  host=$!
  # Resident memory of the host, once a second, the peak kept.
  ( peak=0
    while kill -0 "$host" 2>/dev/null; do
      rss=$(sed -n "s/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p" "/proc/$host/status" 2>/dev/null || true)
      [ -n "$rss" ] && [ "$rss" -gt "$peak" ] && peak=$rss && echo "$peak" > "$out/rss_peak"
      sleep 1
    done ) &
  sleep 1
  # 31 idle connections, reopened whenever the host closes one.
  python3 - "$limit" > "$out/idle.out" 2>&1 <<EOF &
import signal, socket, sys, time
until = time.time() + float(sys.argv[1])
held, opened, closed = [None] * 31, 0, 0
def report(*_):
    print("idle connections: opened", opened, "closed by the host", closed, flush=True)
    sys.exit(0)
signal.signal(signal.SIGTERM, report)
while time.time() < until:
    for i, s in enumerate(held):
        if s is None:
            try:
                s = socket.create_connection(("127.0.0.1", 47820), timeout=1)
                s.setblocking(False)
                held[i] = s
                opened += 1
            except OSError:
                pass
            continue
        try:
            if s.recv(65536) == b"":
                raise OSError
        except BlockingIOError:
            pass
        except OSError:
            s.close()
            held[i] = None
            closed += 1
    time.sleep(1)
report()
EOF
  idle=$!
  for i in 1 2 3 4 5 6 7; do
    mkdir -p "$out/app_$i"
    flood=""
    [ "$i" = 1 ] && flood="--flood 20"
    APPDATA="$out/app_$i" ./lan_peer --name Spieler$i --join 127.0.0.1 $flood --seconds "$seconds" \
      --limit "$limit" > "$out/client$i.out" 2> "$out/client$i.err" &
    echo $! > "$out/pid$i"
  done
  # Every minute of the match one client is killed and started again.
  ( minute=0
    sleep 60
    while kill -0 "$host" 2>/dev/null; do
      minute=$((minute + 1))
      i=$((7 - (minute - 1) % 4))
      kill -9 "$(cat "$out/pid$i")" 2>/dev/null || true
      echo "Spieler$i" >> "$out/killed"
      APPDATA="$out/app_$i" ./lan_peer --name Spieler$i --join 127.0.0.1 --limit 55 \
        > "$out/client$i.again$minute.out" 2> "$out/client$i.again$minute.err" &
      echo $! > "$out/pid$i"
      sleep 60
    done ) &
  wait "$host"
  sleep 5
  kill "$idle" 2>/dev/null || true
  wait' netns "$build" "$out" "$seconds" "$limit"

status=0
fail() { echo "FAIL: $*"; status=1; }
grep -E "^(START|END|BYE)" "$out/host.out" | sed 's/^/host: /'
grep -q "^END" "$out/host.out" && fail "the match was decided before its time"
peak=$(cat "$out/rss_peak" 2>/dev/null || echo 0)
echo "host resident peak: $peak KiB"
[ "$peak" -lt 204800 ] || fail "host resident memory $peak KiB"
grep -q "hat die Lobby verlassen" "$out/host.out" && fail "a player left the lobby: $(grep -h 'verlassen' "$out/host.out" | head -3)"
# Only the killed clients were handed to the computer.
killed=$(sort -u "$out/killed" 2>/dev/null | tr '\n' ' ')
echo "killed and started again: $(wc -l < "$out/killed" 2>/dev/null || echo 0) times ($killed)"
for lost in $(sed -n 's/^NOTICE \(Spieler[0-9]\) hat das Spiel verlassen.*/\1/p' "$out/host.out" | sort -u); do
  case " $killed " in *" $lost "*) ;; *) fail "$lost was lost without being killed" ;; esac
done
# Every restarted client heard why it cannot join, and none got in.
for f in "$out"/client*.again*.out; do
  [ -e "$f" ] || continue
  grep -q "^STATUS Keine Verbindung zu 127.0.0.1:47820: Verbindung abgelehnt. Dort ist keine Lobby offen" "$f" \
    || fail "$(basename "$f"): not told why it cannot join"
  grep -q "^START" "$f" && fail "$(basename "$f"): joined a running match"
  echo "$(basename "$f" .out): $(grep -c '^STATUS Verbinde mit' "$f") tries, told: $(grep -m1 -o 'Dort ist keine Lobby offen[^.]*' "$f")"
done
# One ending, one message: no client reads both that the host left and that the line broke.
for f in "$out"/client*.out; do
  if grep -q "^STATUS Der Host hat die Verbindung beendet" "$f" && grep -q "^NOTICE Die Verbindung zum Host ist abgerissen" "$f"; then
    fail "$(basename "$f"): two endings"
  fi
done
cat "$out/idle.out"
# Every applied state is a sent one.
grep -o "Schnappschuss gesendet t=[^ ]* hash=[0-9a-f]*" "$out/host.err" | sed 's/.*t=\([^ ]*\) hash=/\1 /' | sort -u > "$out/sent"
echo "host snapshots sent: $(wc -l < "$out/sent")"
for i in 1 2 3 4 5 6 7; do
  grep -o "Schnappschuss angewandt t=[^ ]* hash=[0-9a-f]*" "$out/client$i.err" | sed 's/.*t=\([^ ]*\) hash=/\1 /' | sort -u > "$out/applied$i"
  applied=$(wc -l < "$out/applied$i")
  foreign=$(comm -23 "$out/applied$i" "$out/sent" | wc -l)
  last=$(tail -n 1 "$out/applied$i" | cut -d" " -f1)
  echo "Spieler$i: $(grep -h '^RATE' "$out/client$i.out" || echo 'no RATE') applied=$applied differing=$foreign flood_lines_heard=$(grep -c 'CHAT Spieler1: Flut' "$out/client$i.out" || true) $(grep -h '^BYE' "$out/client$i.out" || echo 'no BYE')"
  [ "$applied" -gt 0 ] || fail "Spieler$i applied nothing"
  [ "$foreign" -eq 0 ] || fail "Spieler$i applied $foreign states the host never sent"
  case " $killed " in
    *" Spieler$i "*) ;;
    *) grep -q "^BYE done" "$out/client$i.out" || fail "Spieler$i did not play to the end" ;;
  esac
done
exit $status
