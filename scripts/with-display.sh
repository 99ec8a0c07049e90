#!/usr/bin/env bash
# Runs a command on a virtual X screen of its own, so that programs that open windows can run
# side by side without taking each other's keyboard focus. The screen's number is chosen by the
# X server itself (-displayfd), so parallel starts never race for one.
set -uo pipefail
scratch=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkfifo "$scratch/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
if ! read -r -t 60 number <"$scratch/display" || [ -z "$number" ]; then
  echo "with-display: the virtual screen did not start" >&2
  cat "$scratch/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
