#!/usr/bin/env bash
# The game as a player starts it: builds the default preset, makes the demo installation, starts
# a scripted game server and the scripted launcher server on loopback (launcher port 8500), a
# download server with a small patch, and then the launcher Quor. The bars and labels move while
# the patch downloads, Game Start enables, and Game Start starts QuorClient on the demo
# installation with the game server in its server list; the client logs in to it. The script
# stays until the client has ended (Ctrl+C ends everything).
# --patch-ftp serves the patch over FTP instead of HTTP; --no-patch names nothing to patch;
# --bad-file leaves one installed file a byte longer than data2.dat says, so Game Start shows the
# bad-file dialog first. Option (the button) changes the game options in $demo/registry.ini.
set -euo pipefail
option="${1:-}"
cd "$(dirname "$0")/.."
if [[ "${QUOR_DEMO_SKIP_BUILD:-}" != 1 ]]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc)"
fi
demo=build/default/demo
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3
mkdir -p "$demo"
build/default/bin/make_demo_install "$demo" >/dev/null
export QUOR_REGISTRY="$PWD/$demo/registry.ini"
# The launcher starts QuorClient from the installation folder.
ln -sf "$PWD/build/default/bin/QuorClient" "$demo/install/QuorClient"
if [[ "$option" == --bad-file ]]; then
  victim=$(find "$demo/install" -type f ! -iname 'data?.dat' | sort | head -n 1)
  printf 'x' >>"$victim"
  echo "made $victim a byte longer than its check list says"
fi

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
# Each server prints "LISTENING <port>" first.
listening() {
  local word port
  read -r word port <"$1"
  [[ "$word" == LISTENING ]] && echo "$port"
}
wait_listening() {
  for _ in $(seq 1 100); do
    [[ -s "$1" ]] && break
    sleep 0.05
  done
  listening "$1"
}

# The game server takes the client's login and keeps the connection.
cat >"$demo/game-scenario.json" <<'JSON'
{"connections": [{"steps": [
 {"expect": {"opcode": "0x4401", "fields": [["str", null], ["str", "0"], ["u32", null], ["str", null], ["str", null]]}},
 {"wait": 3600}]}]}
JSON
"$python" tools/scripted_server/scripted_server.py "$demo/game-scenario.json" --timeout 600 \
  --log "$demo/game-server.log" >"$demo/game-port" 2>/dev/null &
pids+=($!)
game_port=$(wait_listening "$demo/game-port")
echo "run-launcher-demo: game server on 127.0.0.1:$game_port, log in $demo/game-server.log"

scenario="$demo/launcher-scenario.json"
if [[ "$option" == --no-patch || "$option" == --bad-file ]]; then
  cat >"$scenario" <<JSON
{"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", null]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 1]]},
           {"opcode": "0x2045", "fields": [["str", "127.0.0.1"], ["str", "demo"], ["str", "demo"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "127.0.0.1"], ["u32", $game_port]]}]},
 {"expect": {"opcode": "0x2048", "fields": [["u32", null]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", 1]]}]},
 {"wait": 1}
]}
JSON
else
  serve="$demo/patch-serve"
  rm -rf "$serve"
  transport=http
  [[ "$option" == --patch-ftp ]] && transport=ftp
  set_args=("$serve" "$scenario")
  [[ "$transport" == ftp ]] && set_args+=(ftp)
  build/default/bin/make_patch_set "${set_args[@]}" "$game_port"
  # The system's python3 sees python3-pyftpdlib.
  if [[ "$transport" == http ]]; then
    "$python" tools/scripted_server/patch_http_server.py "$serve" --log "$demo/patch-requests.log" \
      --timeout 600 --throttle 1500000 >"$demo/patch-port" &
  else
    "$python" tools/scripted_server/patch_ftp_server.py "$serve" --user demo --password demo \
      --log "$demo/patch-requests.log" --timeout 600 >"$demo/patch-port" &
  fi
  pids+=($!)
  port=$(wait_listening "$demo/patch-port")
  if [[ "$transport" == http ]]; then export QUOR_PATCH_HTTP_PORT="$port"; else export QUOR_PATCH_FTP_PORT="$port"; fi
fi
"$python" tools/scripted_server/scripted_server.py "$scenario" --port 8500 --timeout 600 \
  --log "$demo/launcher-server.log" >/dev/null &
pids+=($!)
sleep 0.5
# The launcher ends once it has started the client; the client is awaited too.
status=0
"$python" scripts/reap-children.py build/default/bin/Quor "|demo|a|0|rest" || status=$?
exit "$status"
