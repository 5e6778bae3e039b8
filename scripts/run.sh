#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Pinvaro and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build/program -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPINVARO_TESTS=OFF -DPINVARO_BENCH=OFF >/dev/null
cmake --build build/program --target pinvaro pinvaro-qr -j "$(nproc)"
exec build/program/pinvaro "$@"
