#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs every Debian package Pinvaro needs to build, run, test and benchmark.
# Idempotent: when everything is present it prints nothing and exits at once.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format
  # program
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins qt6-translations-l10n
  qt6-qpa-plugins libzint-dev libgif-dev zlib1g-dev libcups2-dev fonts-wqy-zenhei
  # tests
  libgtest-dev libgmock-dev libzxing-dev libqrcodegencpp-dev cups cups-client cups-bsd
  printer-driver-cups-pdf cups-filters ghostscript
  # tests: an independent SVG renderer for the QR tool's drawings (Ghostscript draws the EPS ones)
  librsvg2-bin
  # tests: PDF exports rendered, their text and fonts read by poppler's own tools
  poppler-utils
  # packaging: dpkg-shlibdeps reads the programs' library dependencies for cpack -G DEB; the launcher,
  # file types, software-centre data and the package are checked with the distribution's own tools
  dpkg-dev desktop-file-utils shared-mime-info appstream lintian
  # benchmarks
  libbenchmark-dev libqrencode-dev
  # benchmarks: zint's command-line tool, the per-process peer of pinvaro-qr
  zint
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
