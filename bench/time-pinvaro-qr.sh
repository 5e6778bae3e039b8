#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Time of pinvaro-qr per symbol, process start included, against zint's command-line tool (Debian
# package zint): each round runs N processes of pinvaro-qr and N of zint, one symbol each (a 230 x 230
# PNG of a different address; zint's at scale 5), the two in turn and in alternating order, so that both
# see the same load on a shared machine; then the same pair writing to standard output instead of a
# file (zint --direct), which leaves out pinvaro-qr's safe replacement of the file (a temporary file,
# fsync, a rename) that zint does not make; then one pinvaro-qr --batch process for the same N symbols.
#
#     bench/time-pinvaro-qr.sh [PINVARO_QR] [N] [REPEAT]
#
# PINVARO_QR defaults to build-release/qr/pinvaro-qr. Every round's pair and its ratio is printed; the
# summary gives the fastest round of each and the median of the rounds' ratios (above 1: pinvaro-qr is
# faster).
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
tool=${1:-$source_dir/build-release/qr/pinvaro-qr}
count=${2:-200}
repeat=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }

# Microseconds per symbol of the command run once per symbol; the symbol's text is its last argument.
per_process() {
    start=$(now)
    i=1
    while [ "$i" -le "$count" ]; do
        "$@" "https://pinvaro.example/p/$i" >/dev/null
        i=$((i + 1))
    done
    echo $((($(now) - start) / count / 1000))
}

pinvaro_round() { per_process "$tool" -s 230 -o "$work/one.png"; }
zint_round() { per_process zint -b 58 --scale 5 -o "$work/zint.png" -d; }
pinvaro_stdout_round() { per_process "$tool" -s 230; }
zint_stdout_round() { per_process zint -b 58 --scale 5 --direct -d; }

# The pair of one kind of round (file or stdout), in the order the round number gives; prints
# "PINVARO ZINT".
paired() {
    if [ $((round % 2)) -eq 0 ]; then
        z=$(zint_$1)
        p=$(pinvaro_$1)
    else
        p=$(pinvaro_$1)
        z=$(zint_$1)
    fi
    echo "$p $z"
}

median_of() {
    sort -n "$1" | awk '{ r[NR] = $1 } END { print (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2 }'
}

min() { [ -z "$1" ] || [ "$2" -lt "$1" ] && echo "$2" || echo "$1"; }

have_zint=
command -v zint >/dev/null 2>&1 && have_zint=yes
seq "$count" | sed 's|^|https://pinvaro.example/p/|' >"$work/lines"
best_process=
best_batch=
best_zint=
best_stdout=
best_zint_stdout=
: >"$work/ratios"
: >"$work/stdout-ratios"
round=1
while [ "$round" -le "$repeat" ]; do
    if [ -n "$have_zint" ]; then
        set -- $(paired round)
        p=$1 z=$2
        best_zint=$(min "$best_zint" "$z")
        ratio=$(echo "scale=2; $z / $p" | bc)
        echo "$ratio" >>"$work/ratios"
        set -- $(paired stdout_round)
        best_stdout=$(min "$best_stdout" "$1")
        best_zint_stdout=$(min "$best_zint_stdout" "$2")
        stdout_ratio=$(echo "scale=2; $2 / $1" | bc)
        echo "$stdout_ratio" >>"$work/stdout-ratios"
        echo "round $round: to a file pinvaro-qr $p us, zint $z us per symbol, ratio zint / pinvaro-qr $ratio;" \
            "to standard output $1 us and $2 us, ratio $stdout_ratio"
    else
        p=$(pinvaro_round)
        echo "round $round: pinvaro-qr $p us per symbol"
    fi
    best_process=$(min "$best_process" "$p")
    start=$(now)
    "$tool" --batch -s 230 -o "$work/qr-%04d.png" <"$work/lines"
    t=$((($(now) - start) / count / 1000))
    best_batch=$(min "$best_batch" "$t")
    round=$((round + 1))
done
echo "pinvaro-qr, one process per symbol: $best_process us per symbol (fastest round)"
echo "pinvaro-qr --batch: $best_batch us per symbol (fastest round)"
if [ -n "$have_zint" ]; then
    echo "zint, one process per symbol: $best_zint us per symbol (fastest round)"
    echo "ratio zint / pinvaro-qr per process, median of $repeat paired rounds: $(median_of "$work/ratios")"
    echo "to standard output, one process per symbol: pinvaro-qr $best_stdout us, zint $best_zint_stdout us" \
        "(fastest rounds); ratio, median of $repeat paired rounds: $(median_of "$work/stdout-ratios")"
else
    echo "zint: not installed (Debian package zint), not compared"
fi
