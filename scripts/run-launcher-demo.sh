#!/usr/bin/env bash
# Builds the default preset, makes the demo installation, starts the scripted launcher server
# on loopback port 8500 with a demo exchange, and the launcher against it: Game Start enables
# once the exchange ends, and starts the client on the demo installation.
# With --patch (or --patch-ftp) the exchange names a patch set from tools/programs/make_patch_set,
# served over HTTP (or FTP) on loopback: the bars and labels move, then Game Start enables.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
demo=build/default/demo
build/default/bin/make_demo_install "$demo" >/dev/null
export QUOR_REGISTRY="$PWD/$demo/registry.ini"
# The launcher starts QuorClient from the installation folder.
ln -sf "$PWD/build/default/bin/QuorClient" "$demo/QuorClient"
scenario="$demo/launcher-scenario.json"
patch="${1:-}"
if [ "$patch" = "--patch" ] || [ "$patch" = "--patch-ftp" ]; then
  serve="$demo/patch-serve"
  rm -rf "$serve"
  transport=http
  [ "$patch" = "--patch-ftp" ] && transport=ftp
  build/default/bin/make_patch_set "$serve" "$scenario" "$transport"
  # The system's python3 sees python3-pyftpdlib.
  if [ "$transport" = http ]; then
    /usr/bin/python3 tools/scripted_server/patch_http_server.py "$serve" --log "$demo/patch-requests.log" \
      --timeout 600 --throttle 1500000 >"$demo/patch-port" &
  else
    /usr/bin/python3 tools/scripted_server/patch_ftp_server.py "$serve" --user demo --password demo \
      --log "$demo/patch-requests.log" --timeout 600 >"$demo/patch-port" &
  fi
  downloads=$!
  trap 'kill "$downloads" 2>/dev/null || true' EXIT
  sleep 1
  port=$(awk '/^LISTENING/ {print $2}' "$demo/patch-port")
  if [ "$transport" = http ]; then export QUOR_PATCH_HTTP_PORT="$port"; else export QUOR_PATCH_FTP_PORT="$port"; fi
else
cat >"$scenario" <<'JSON'
{"launcher": true, "steps": [
 {"expect": {"opcode": "0x2040", "fields": [["u32", null]]}},
 {"send": [{"opcode": "0x2041", "fields": [["u8", 1], ["u32", 0]]},
           {"opcode": "0x2045", "fields": [["str", "127.0.0.1"], ["str", "demo"], ["str", "demo"], ["u8", 1]]},
           {"opcode": "0x2047", "fields": [["u32", 0], ["u8", 1], ["str", "127.0.0.1"], ["u32", 4000]]}]},
 {"expect": {"opcode": "0x2048", "fields": [["u32", null]]}},
 {"send": [{"opcode": "0x2049", "fields": [["u8", 1]]}]},
 {"wait": 1}
]}
JSON
fi
python3 tools/scripted_server/scripted_server.py "$scenario" --port 8500 --timeout 600 &
server=$!
trap 'kill "$server" ${downloads:-} 2>/dev/null || true' EXIT
sleep 0.5
build/default/bin/Quor "|demo|a|0|rest"
