#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need (as root, or via sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config ccache python3
  clang-14 libclang-rt-14-dev lld-14 clang-format-14
  googletest libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  libsdl2-dev libx11-dev libxfixes-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libopenal-dev libsndfile1-dev libstb-dev libjpeg62-turbo-dev
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-nanum fonts-dejavu-core
  libcurl4-openssl-dev libminizip-dev zlib1g-dev python3-pyftpdlib curl unzip
  xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
