#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Pinvaro and passes the whole test suite twice: a normal build and an ASan+UBSan build
# (clang, which also builds the fuzz targets and runs each briefly). Any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

# The normal build is a Release build with tests, as packagers build it; warnings are errors here only.
echo "== normal build =="
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINVARO_WERROR=ON -DPINVARO_TESTS=ON \
    -DPINVARO_BENCH=ON >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --no-tests=error --output-on-failure -j "$jobs"

echo "== sanitizer build (ASan + UBSan) =="
cmake -S . -B build/asan -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DPINVARO_WERROR=ON \
    -DPINVARO_SANITIZE=ON -DPINVARO_FUZZ=ON -DPINVARO_TESTS=ON -DPINVARO_BENCH=OFF >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan --no-tests=error --output-on-failure -j "$jobs"

echo "All tests passed."
