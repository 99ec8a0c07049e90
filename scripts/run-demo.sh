#!/usr/bin/env bash
# The game as a player starts it. Installs what is missing, builds in the default preset only what
# it runs (the launcher, the client and its engine, the two data tools; scripts/test.sh builds the
# rest), makes the demo installation, starts on free loopback ports the scripted game server (demo
# scenario), a download server with a small patch and the scripted launcher server, whose server
# list names the game server, and then the launcher Quor with the login fields on its command line.
# The bars and labels move while the patch downloads; Game Start then starts QuorClient on the demo
# installation, which logs in to the game server. Ctrl+C, or the client's end, stops everything.
# --patch-ftp serves the patch over FTP; --no-patch names nothing to patch; --bad-file leaves one
# installed file a byte longer than data2.dat says, so Game Start shows the bad-file dialog first.
# Option (the button) changes the game options in $demo/registry.ini.
set -euo pipefail
option="${1:-}"
cd "$(dirname "$0")/.."
if [[ "${QUOR_DEMO_SKIP_BUILD:-}" != 1 ]]; then
    scripts/install-deps.sh
    cmake --preset default >/dev/null
    # The launcher's skin maker is built as the launcher's own dependency.
    cmake --build --preset default -j "$(nproc)" --target Quor QuorClient make_demo_install make_patch_set
fi
demo=build/default/demo
mkdir -p "$demo"
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3

servers=()
trap 'kill "${servers[@]}" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
# Starts a server in the background and sets $port; each prints "LISTENING <port>" first, into $1.
start_server() {
    local out=$1
    shift
    : >"$out"
    "$@" >"$out" 2>/dev/null &
    servers+=($!)
    local word=""
    port=""
    for _ in $(seq 1 200); do
        read -r word port _ <"$out" || true
        [[ "$word" == LISTENING && -n "$port" ]] && break
        sleep 0.05
    done
    if [[ "$word" != LISTENING || -z "$port" ]]; then
        echo "run-demo: $2 did not start" >&2
        exit 1
    fi
}

log="$demo/server.log"
start_server "$demo/game-port" "$python" tools/scripted_server/scripted_server.py \
    tools/scripted_server/scenarios/demo.json --timeout 0 --log "$log"
game_port=$port
echo "run-demo: game server on 127.0.0.1:$game_port, log in $log"

# The client reads and deletes the server list, so the installation is made anew.
build/default/bin/make_demo_install --server "127.0.0.1:$game_port" "$demo" >/dev/null
export QUOR_REGISTRY="$PWD/$demo/registry.ini"
# The launcher starts QuorClient from the installation folder.
ln -sf "$PWD/build/default/bin/QuorClient" "$demo/install/QuorClient"
if [[ "$option" == --bad-file ]]; then
    victim=$(find "$demo/install" -type f ! -iname 'data?.dat' | sort | head -n 1)
    printf 'x' >>"$victim"
    echo "run-demo: made $victim a byte longer than its check list says"
fi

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
    if [[ "$option" == --patch-ftp ]]; then
        build/default/bin/make_patch_set "$serve" "$scenario" ftp "$game_port"
        # The system's python3 sees python3-pyftpdlib.
        start_server "$demo/patch-port" "$python" tools/scripted_server/patch_ftp_server.py \
            "$serve" --user demo --password demo --log "$demo/patch-requests.log" --timeout 600
        export QUOR_PATCH_FTP_PORT=$port
    else
        build/default/bin/make_patch_set "$serve" "$scenario" "$game_port"
        start_server "$demo/patch-port" "$python" tools/scripted_server/patch_http_server.py \
            "$serve" --log "$demo/patch-requests.log" --timeout 600 --throttle 1500000
        export QUOR_PATCH_HTTP_PORT=$port
    fi
fi
start_server "$demo/launcher-port" "$python" tools/scripted_server/scripted_server.py \
    "$scenario" --timeout 600 --log "$demo/launcher-server.log"
export QUOR_LAUNCHER_PORT=$port
echo "run-demo: launcher server on 127.0.0.1:$QUOR_LAUNCHER_PORT, log in $demo/launcher-server.log"

# The launcher ends once it has started the client; as a subreaper the helper stays the
# client's parent, so the client is awaited too. In the background so that Ctrl+C (or a SIGINT
# to this script) reaches them at once.
"$python" scripts/reap-children.py build/default/bin/Quor "|demo|a|0|rest" &
launcher=$!
trap 'kill -TERM "$launcher" 2>/dev/null || true' INT TERM
status=0
wait "$launcher" || status=$?
# A signal ends the first wait early; the second waits for the launcher and the client.
wait "$launcher" 2>/dev/null || true
exit "$status"
