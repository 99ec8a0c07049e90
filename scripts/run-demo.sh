#!/usr/bin/env bash
# Installs what is missing, builds the default preset, makes the demo installation and starts
# the client on it as the launcher would (the login fields on its command line).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
demo=build/default/demo
# The client reads and deletes the launcher's server list, so the installation is made anew.
build/default/bin/make_demo_install "$demo" >/dev/null
export QUOR_REGISTRY="$PWD/$demo/registry.ini"
exec build/default/bin/QuorClient "demo|a|b|rest"
