#!/usr/bin/env bash
# Builds Pinvaro and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINVARO_TESTS=OFF -DPINVARO_BENCH=OFF >/dev/null
cmake --build build/release --target pinvaro pinvaro-qr -j "$(nproc)"
if [ -x build/release/pinvaro ]; then
    exec build/release/pinvaro "$@"
fi
out="${TMPDIR:-/tmp}/pinvaro-sample.png"
build/release/qr/pinvaro-qr -s 230 -o "$out" "Pinvaro 标签"
echo "QR picture written to $out"
