#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lumora need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev ca-certificates
  nlohmann-json3-dev libsodium-dev
  libx11-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  libtesseract-dev libleptonica-dev tesseract-ocr-chi-sim tesseract-ocr-eng libxlsxwriter-dev
  tesseract-ocr curl
  xvfb xdotool xauth fonts-noto-cjk
  desktop-file-utils appstream
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
