#!/usr/bin/env bash
# scripts/scenes.sh [SCENE...]: runs scenes of the developer harness in the
# real game and keeps their pictures, their printed lines and a contact sheet.
#
#   SCENE  a scene word ("vier", "katalog", ...) or "start" for the run
#          without a word, optionally with harness variables after a colon,
#          named without their BRUNVALDER_ prefix:
#            baukarte:DEVSELECT=dock,DEVFACTION=orks   nah:DEVKIND=Held
#          "lan" runs "lanhost" and "lanclient" together in a private network
#          namespace (the host also with the network-menu test); its settings
#          go to both.
#          Without SCENE every scene runs (about 12 minutes).
#
# Output in build/scenes/ (or $SCENES_OUT): one folder per run with its
# pictures, out.txt and err.txt, and kontaktbogen.png with every picture of
# this call in order. Each run gets fresh APPDATA and HOME folders and the
# frame-rate log; BRUNVALDER_SERVER points at loopback: a closed port, or for
# "updates" the test web server offering an update package. Without a display
# the runs go through Xvfb. SCENES_BUILD=0 skips the build.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}" ] && [ -z "${SCENES_UNDER_XVFB:-}" ]; then
  command -v xvfb-run >/dev/null || { echo "scenes.sh: no display and no xvfb-run" >&2; exit 1; }
  SCENES_UNDER_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi
if [ "${SCENES_BUILD:-1}" != "0" ]; then
  "$ROOT/scripts/build.sh"
fi

BUILD="$ROOT/build"
OUT="${SCENES_OUT:-$BUILD/scenes}"
ALL=(start menschen elfen orks nahkampf vier acht team abbau bau ton feuer waffen helden nah schau stl
     menue klick gas karten katalog gelaende horizont werbung hintergrund baukarte mission updates zurueck lan)
if [ "$#" -gt 0 ]; then SCENES=("$@"); else SCENES=("${ALL[@]}"); fi

export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE="${LIBGL_ALWAYS_SOFTWARE:-1}"
# The harness's own variables come from the scene arguments only.
for var in $(compgen -e | grep '^BRUNVALDER_DEV' || true); do unset "$var"; done

WORK="$(mktemp -d)"
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The test web server with one update package on offer; sets SERVER_URL.
start_update_server() {
  local dir="$WORK/server"
  mkdir -p "$dir"
  python3 - "$dir" <<'PY'
import hashlib, sys, zipfile, os
folder = sys.argv[1]
name = "brunvalder-update-0.2.0.zip"
notes = "Neue Karten und schnellere Wege"
with zipfile.ZipFile(os.path.join(folder, name), "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("update.txt", "version=0.2.0\nplatform=linux\nhinweise=%s\n" % notes)
data = open(os.path.join(folder, name), "rb").read()
with open(os.path.join(folder, "latest.txt"), "w") as f:
    f.write("version=0.2.0\nlinux=%s|%s|%d\nhinweise=%s\n" % (name, hashlib.sha256(data).hexdigest(), len(data), notes))
PY
  python3 "$ROOT/tools/testserver/testserver.py" --updates "$dir" --port 0 --port-file "$WORK/port" \
    --idle 120 --parent-pid $$ >/dev/null &
  SERVER_PID=$!
  for _ in $(seq 100); do [ -s "$WORK/port" ] && break; sleep 0.1; done
  [ -s "$WORK/port" ] || { echo "scenes.sh: the test web server did not start" >&2; exit 1; }
  SERVER_URL="http://127.0.0.1:$(cat "$WORK/port")"
}

mkdir -p "$OUT"
PICTURES=()
FAILED=()
for item in "${SCENES[@]}"; do
  word="${item%%:*}"
  settings=""
  [ "$item" != "$word" ] && settings="${item#*:}"
  label="$word"
  [ -n "$settings" ] && label="${word}_$(echo "$settings" | tr ',=' '__' | tr '[:upper:]' '[:lower:]')"
  dir="$OUT/$label"
  rm -rf "$dir"
  mkdir -p "$dir"
  env_args=("APPDATA=$WORK/$label/appdata" "HOME=$WORK/$label/home" "BRUNVALDER_DEVSHOT=$dir/$label"
            "BRUNVALDER_FPSLOG=1")
  [ "$word" != "start" ] && env_args+=("BRUNVALDER_DEVSCENE=$word")
  if [ -n "$settings" ]; then
    IFS=',' read -ra pairs <<<"$settings"
    for pair in "${pairs[@]}"; do env_args+=("BRUNVALDER_$pair"); done
  fi
  server="http://127.0.0.1:9"
  if [ "$word" = "updates" ]; then
    [ -z "$SERVER_PID" ] && start_update_server
    server="$SERVER_URL"
  fi
  mkdir -p "$WORK/$label/home"
  started=$(date +%s)
  status=0
  if [ "$word" = "lan" ]; then
    # Both sides at once in one private network namespace, each with its own
    # folders; the host also runs the network-menu test.
    host_env=("${env_args[@]/#BRUNVALDER_DEVSCENE=lan/BRUNVALDER_DEVSCENE=lanhost}" "BRUNVALDER_DEVNETMENU=1"
              "BRUNVALDER_SERVER=$server")
    client_env=("${env_args[@]/#BRUNVALDER_DEVSCENE=lan/BRUNVALDER_DEVSCENE=lanclient}" "BRUNVALDER_SERVER=$server"
                "APPDATA=$WORK/$label/client/appdata" "HOME=$WORK/$label/client/home")
    mkdir -p "$WORK/$label/client/home"
    runner="$WORK/$label/run_lan.sh"
    {
      echo 'timeout 600 env' "$(printf '%q ' "${host_env[@]}")" "$(printf '%q' "$BUILD/brunvalder")" '>out.txt 2>err.txt & h=$!'
      echo 'timeout 600 env' "$(printf '%q ' "${client_env[@]}")" "$(printf '%q' "$BUILD/brunvalder")" '>out_client.txt 2>err_client.txt & c=$!'
      echo 'wait $h; hs=$?; wait $c; cs=$?; [ $hs -eq 0 ] && [ $cs -eq 0 ]'
    } >"$runner"
    (cd "$dir" && "$ROOT/scripts/netns.sh" bash "$runner") || status=$?
  else
    (cd "$dir" && timeout 600 env "${env_args[@]}" BRUNVALDER_SERVER="$server" "$BUILD/brunvalder" \
      >"$dir/out.txt" 2>"$dir/err.txt") || status=$?
  fi
  # In the order they were written.
  mapfile -t shots < <(find "$dir" -maxdepth 1 -name '*.png' -printf '%T@ %p\n' | sort -n | cut -d' ' -f2-)
  PICTURES+=("${shots[@]}")
  count=${#shots[@]}
  fps=$(grep -c '^FPS ' "$dir/out.txt" || true)
  printf '%-28s Status %3d  %3d Bilder  %3d s  %s\n' "$label" "$status" "$count" "$(( $(date +%s) - started ))" \
    "$(grep '^FPS ' "$dir/out.txt" | tail -1)"
  [ "$fps" -gt 0 ] || echo "  keine FPS-Zeile" >&2
  [ "$status" -eq 0 ] || FAILED+=("$label")
done

if [ "${#PICTURES[@]}" -gt 0 ]; then
  columns=4
  [ "${#PICTURES[@]}" -gt 16 ] && columns=6
  [ "${#PICTURES[@]}" -gt 64 ] && columns=10
  "$BUILD/contact_sheet" "$OUT/kontaktbogen.png" --columns "$columns" "${PICTURES[@]}"
fi
if [ "${#FAILED[@]}" -gt 0 ]; then
  echo "scenes.sh: ended with a failure status: ${FAILED[*]}" >&2
  exit 1
fi
