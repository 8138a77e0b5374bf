#!/usr/bin/env bash
# Builds the Debian package build/package/lumora_<version>_amd64.deb (release, installed under
# /usr) and checks it with lintian. Install it with: sudo apt install ./build/package/lumora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${LUMORA_SKIP_INSTALL:-0}" != 1 ]; then
  bash scripts/install-deps.sh
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends \
    dpkg-dev file lintian
fi

build_dir=build/package
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLUMORA_BUILD_TESTS=OFF -DLUMORA_BUILD_BENCHMARKS=OFF
cmake --build "$build_dir" --parallel
(cd "$build_dir" && cpack -G DEB)
deb=$(ls "$build_dir"/lumora_*_amd64.deb)
lintian --fail-on error "$deb"
echo "Built $deb"
