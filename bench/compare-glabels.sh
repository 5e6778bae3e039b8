#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Labels per second of the headless batch against gLabels 3's batch tool, side by side in one run:
# the same price tag (a text, a QR code and a CODE-128 barcode on a 57 x 30 mm label), merged from the
# same CSV. gLabels makes one PDF of all labels; pinvaro writes one PNG per label, once for each
# worker count of JOBS. For each row count the runs are made REPEAT times in
# turn, so that each round measures the tools under the same load; the ratios of each round are
# taken, and the median of them is printed with the fastest run of each tool.
#
#     bench/compare-glabels.sh [BUILD_DIR] [ROWS...] [REPEAT] [JOBS...]
#
# ROWS is a list in quotes ("100 1000 5000", the default); JOBS the worker counts pinvaro runs with,
# a number each or "all" for one per core ("1 2 4 all", the default).
#
# BUILD_DIR (default build-release) is configured as a Release build and the program and the
# benchmarks are built there when missing. gLabels comes from Debian's package glabels, installed with
# apt-get when glabels-3-batch is not found.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build-release}
row_counts=${2:-100 1000 5000}
repeat=${3:-3}
job_counts=${4:-1 2 4 all}

for jobs in $job_counts; do
    case $jobs in
    all | [1-9] | [1-9][0-9]) ;;
    *)
        echo "compare-glabels.sh: a worker count is a number from 1 to 99 or all, not $jobs" >&2
        exit 2
        ;;
    esac
done

case $build_dir in
/*) ;;
*) build_dir=$source_dir/$build_dir ;;
esac

if ! command -v glabels-3-batch >/dev/null 2>&1; then
    echo "installing gLabels (Debian package glabels)" >&2
    if [ "$(id -u)" -eq 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends glabels >&2
    else
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends glabels >&2
    fi
fi

if [ ! -x "$build_dir/pinvaro" ] || [ ! -x "$build_dir/bench/pinvaro_bench" ]; then
    cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINVARO_TESTS=OFF \
        -DPINVARO_BENCH=ON >&2
    cmake --build "$build_dir" --target pinvaro pinvaro_bench -j 4 >&2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

# The price tag as a gLabels 3 document (the benchmark of printing reads the same file); its merge
# source is the products.csv beside it.
cp "$source_dir/bench/price-tag.glabels" "$work/price-tag.glabels"

now() { date +%s.%N; }
seconds() { awk -v s="$1" -v e="$2" 'BEGIN { print e - s }'; }
# The fastest of the runs so far and this one.
fastest() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The products: a name, a price, the product page (the QR code) and the article number (the barcode),
# every line different.
write_products() {
    i=1
    while [ "$i" -le "$1" ]; do
        article=$((6901234000000 + i * 7))
        printf '"商品 %d",¥ %d.90,https://pinvaro.example/p/%d,%d\r\n' "$i" $((i % 100)) "$article" "$article"
        i=$((i + 1))
    done >"$work/products.csv"
}

# gLabels holds every page of its PDF until the end, several gigabytes for a few thousand labels: it
# runs within GLABELS_MEMORY_KIB of address space (8 GiB unless set), so that it cannot take a shared
# machine's memory, and a run that does not finish within it prints nothing.
run_glabels() {
    rm -f "$work/labels.pdf"
    start=$(now)
    if ! (cd "$work" && ulimit -v "${GLABELS_MEMORY_KIB:-8388608}" &&
        env -u DISPLAY -u WAYLAND_DISPLAY glabels-3-batch -i products.csv -o labels.pdf \
            price-tag.glabels >/dev/null 2>&1); then
        echo "glabels-3-batch did not finish $rows labels within its memory" >&2
        return 0
    fi
    end=$(now)
    pages=$(pdfinfo "$work/labels.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)
    if [ -n "$pages" ] && [ "$pages" != "$rows" ]; then
        echo "glabels-3-batch made $pages pages for $rows rows" >&2
        exit 1
    fi
    seconds "$start" "$end"
}

# pinvaro with the options given (--jobs N), the seconds it took.
run_pinvaro() {
    rm -rf "$work/pictures"
    mkdir "$work/pictures"
    start=$(now)
    env -u DISPLAY -u WAYLAND_DISPLAY "$build_dir/pinvaro" --batch "$source_dir/examples/price-tag.hdat" \
        --data "$work/products.csv" --pictures "$work/pictures" "$@" >"$work/written.txt"
    end=$(now)
    written=$(wc -l <"$work/written.txt")
    if [ "$written" -ne "$rows" ]; then
        echo "pinvaro wrote $written pictures for $rows rows" >&2
        exit 1
    fi
    seconds "$start" "$end"
}

summary=
for rows in $row_counts; do
    write_products "$rows"
    glabels_best=
    glabels_failed=
    # Per job count: the fastest run and the ratios of the rounds, in variables named by the count.
    for jobs in $job_counts; do
        eval "best_$jobs= ratios_$jobs="
    done
    run=1
    while [ "$run" -le "$repeat" ]; do
        g=
        [ -n "$glabels_failed" ] || g=$(run_glabels)
        [ -n "$g" ] || glabels_failed=1 # once gLabels cannot finish, it is not started again
        [ -z "$g" ] || glabels_best=$(fastest "$glabels_best" "$g")
        for jobs in $job_counts; do
            if [ "$jobs" = all ]; then t=$(run_pinvaro); else t=$(run_pinvaro --jobs "$jobs"); fi
            eval "best_$jobs=\$(fastest \"\$best_$jobs\" \"$t\")"
            [ -z "$g" ] || eval "ratios_$jobs=\"\$ratios_$jobs $(awk -v g="$g" -v p="$t" 'BEGIN { print g / p }')\""
        done
        run=$((run + 1))
    done
    line=$(awk -v rows="$rows" -v g="${glabels_best:-0}" 'BEGIN {
        if (g > 0) printf "%6d  %9.3f s %8.1f/s", rows, g, rows / g
        else printf "%6d  %22s", rows, "(did not finish)" }')
    for jobs in $job_counts; do
        eval "best=\$best_$jobs ratios=\$ratios_$jobs"
        ratio=-
        [ -z "$ratios" ] || ratio=$(echo "$ratios" | median)
        line="$line$(awk -v t="$best" -v rows="$rows" -v r="$ratio" 'BEGIN {
            printf "  %8.3f s %7.1f/s %6s", t, rows / t, r }')"
    done
    summary="$summary$line
"
done

echo "Benchmark of the batch run in the process (BM_Batch/pictures):"
"$build_dir/bench/pinvaro_bench" --benchmark_filter='BM_Batch/pictures/(100|1000)/' \
    --benchmark_repetitions="$repeat" --benchmark_report_aggregates_only=true

echo
echo "Fastest of $repeat rounds (wall clock, process start included); ratio: median of the rounds' glabels ÷ pinvaro"
header="  rows  glabels-3-batch (PDF)  "
for jobs in $job_counts; do
    header="$header$(printf '  %-30s' "pinvaro --jobs $jobs, ratio")"
done
echo "$header"
printf '%s' "$summary"
