#!/usr/bin/env bash
# Runs the README's run command (scripts/run-demo.sh) once as a person would, on a display the
# caller provides: the launcher patches, the script presses Game Start once it is enabled, the
# client the launcher starts (without the script: its logos run their full time) loads and logs
# in to the demo server, and a SIGINT, as Ctrl+C sends it, then ends the client and the servers.
# The default preset must be built already.
set -euo pipefail
cd "$(dirname "$0")/.."
set -m # the run gets its own process group
demo=build/default/demo
log=$demo/server.log
script=$(mktemp)
# A lock folder of its own: another client running on the machine must not stop this one.
lock=$(mktemp -d)
trap 'rm -rf "$script" "$lock"' EXIT
# Game Start (560, 360, 130 by 47) pressed at its centre.
printf '%s\n' "wait enabled 1002 60000" "+300 WM_MOUSEMOVE 0 0x017F0271" "+50 WM_LBUTTONDOWN 1 0x017F0271" \
    "+50 WM_LBUTTONUP 0 0x017F0271" >"$script"
mkdir -p "$demo"
rm -f "$log"

# A shell started in the background of another without job control ignores SIGINT, and a signal
# ignored at a shell's start cannot be trapped: the run starts with SIGINT's default action, as
# from a terminal, whatever this check inherited.
QUOR_DEMO_SKIP_BUILD=1 QUOR_INPUT_SCRIPT="$script" QUOR_HEADLESS=1 QUOR_LOCK_DIR="$lock" \
    env --default-signal=INT scripts/run-demo.sh >"$demo/run.out" 2>"$demo/run.err" &
runner=$!

logged_in=0
for _ in $(seq 1 1200); do
    if grep -q "recv 0x4401" "$log" 2>/dev/null; then
        logged_in=1
        break
    fi
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
if [[ $logged_in != 1 ]]; then
    echo "check-run-demo: the demo client did not log in" >&2
    cat "$demo/run.err" "$log" >&2 || true
    kill -TERM -- "-$runner" 2>/dev/null || true
    exit 1
fi

kill -INT "$runner"
for _ in $(seq 1 300); do
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$runner" 2>/dev/null; then
    echo "check-run-demo: run-demo.sh did not end on SIGINT; still running:" >&2
    pgrep -a -g "$runner" >&2 || true
    cat "$demo/run.err" >&2 || true
    kill -KILL -- "-$runner" 2>/dev/null || true
    exit 1
fi
# Nothing of the run may be left: neither the client nor the server.
if pgrep -g "$runner" >/dev/null; then
    echo "check-run-demo: processes of the run are still there:" >&2
    pgrep -a -g "$runner" >&2 || true
    kill -KILL -- "-$runner" 2>/dev/null || true
    exit 1
fi
echo "run-demo: logged in, and Ctrl+C ended the client and the server"
