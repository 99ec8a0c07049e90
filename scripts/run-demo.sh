#!/usr/bin/env bash
# Installs what is missing, builds the default preset, starts the scripted game server with the
# demo scenario on a free loopback port, writes the demo installation naming that server and
# starts the client on it as the launcher would (the login fields on its command line).
# Ctrl+C, or the client's end, stops both.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${QUOR_DEMO_SKIP_BUILD:-}" != 1 ]]; then
    scripts/install-deps.sh
    cmake --preset default >/dev/null
    cmake --build --preset default -j "$(nproc)"
fi
demo=build/default/demo
mkdir -p "$demo"
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3

# The server prints "LISTENING <port>" first; its log goes to the demo folder.
log="$demo/server.log"
: >"$log"
coproc SERVER { exec "$python" tools/scripted_server/scripted_server.py \
    tools/scripted_server/scenarios/demo.json --timeout 0 --log "$log" 2>/dev/null; }
server=$SERVER_PID
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
read -r word port <&"${SERVER[0]}"
if [[ "$word" != LISTENING || -z "$port" ]]; then
    echo "run-demo: the scripted server did not start" >&2
    exit 1
fi
echo "run-demo: scripted server on 127.0.0.1:$port, log in $log"

# The client reads and deletes the launcher's server list, so the installation is made anew.
build/default/bin/make_demo_install --server "127.0.0.1:$port" "$demo" >/dev/null
export QUOR_REGISTRY="$PWD/$demo/registry.ini"
# In the background so that Ctrl+C (or a SIGINT to this script) ends the client at once.
build/default/bin/QuorClient "demo|a|b|rest" &
client=$!
trap 'kill -TERM "$client" 2>/dev/null || true' INT TERM
status=0
wait "$client" || status=$?
# A signal ends the first wait early; the second waits for the client itself.
wait "$client" 2>/dev/null || true
exit "$status"
