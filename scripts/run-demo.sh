#!/usr/bin/env bash
# Installs what is missing, builds the default preset and starts the client on the demo data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
echo "The demo installation is not built yet; starting QuorClient as it stands."
exec build/default/bin/QuorClient "$@"
