#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Time of pinvaro-qr per symbol, process start included: N runs of one process per symbol, then one
# --batch process for the same N symbols, each a 230 x 230 PNG of a different address. Where zint's
# command-line tool is installed (Debian package zint), it makes the same symbols one process each in
# the same run, alternating with pinvaro-qr.
#
#     bench/time-pinvaro-qr.sh [PINVARO_QR] [N] [REPEAT]
#
# PINVARO_QR defaults to build-release/qr/pinvaro-qr; the fastest of REPEAT rounds counts, as the
# steadiest figure on a shared machine.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$source_dir/build-release/qr/pinvaro-qr}
count=${2:-200}
repeat=${3:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# Microseconds per symbol of the command run once per symbol; the symbol's number is its last argument.
per_process() {
    start=$(now)
    i=1
    while [ "$i" -le "$count" ]; do
        "$@" "https://pinvaro.example/p/$i" >/dev/null
        i=$((i + 1))
    done
    echo $((($(now) - start) / count / 1000))
}

seq "$count" | sed 's|^|https://pinvaro.example/p/|' >"$work/lines"
best_process=
best_batch=
best_zint=
round=1
while [ "$round" -le "$repeat" ]; do
    t=$(per_process "$tool" -s 230 -o "$work/one.png")
    [ -z "$best_process" ] || [ "$t" -lt "$best_process" ] && best_process=$t
    if command -v zint >/dev/null 2>&1; then
        t=$(per_process zint -b 58 --scale 5 -o "$work/zint.png" -d)
        [ -z "$best_zint" ] || [ "$t" -lt "$best_zint" ] && best_zint=$t
    fi
    start=$(now)
    "$tool" --batch -s 230 -o "$work/qr-%04d.png" <"$work/lines"
    t=$((($(now) - start) / count / 1000))
    [ -z "$best_batch" ] || [ "$t" -lt "$best_batch" ] && best_batch=$t
    round=$((round + 1))
done
echo "pinvaro-qr, one process per symbol: $best_process us per symbol"
echo "pinvaro-qr --batch: $best_batch us per symbol"
if [ -n "$best_zint" ]; then
    echo "zint, one process per symbol: $best_zint us per symbol"
    echo "ratio zint / pinvaro-qr per process: $(echo "scale=2; $best_zint / $best_process" | bc)"
else
    echo "zint: not installed (Debian package zint), not compared"
fi
