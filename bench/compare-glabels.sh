#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Labels per second of the headless batch against gLabels 3's batch tool, side by side in one run:
# the same price tag (a text, a QR code and a CODE-128 barcode on a 57 x 30 mm label), merged from the
# same CSV. gLabels makes one PDF of all labels; pinvaro writes one PNG per label. Each tool runs
# REPEAT times, alternating, and the fastest run of each counts, as the steadiest figure on a shared
# machine.
#
#     bench/compare-glabels.sh [BUILD_DIR] [ROWS] [REPEAT]
#
# BUILD_DIR (default build-release) is configured as a Release build and the program and the
# benchmarks are built there when missing. gLabels comes from Debian's package glabels, installed with
# apt-get when glabels-3-batch is not found.
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build-release}
rows=${2:-1000}
repeat=${3:-3}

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

# The products: a name, a price, the product page (the QR code) and the article number (the barcode),
# every line different.
i=1
while [ "$i" -le "$rows" ]; do
    article=$((6901234000000 + i * 7))
    printf '"商品 %d",¥ %d.90,https://pinvaro.example/p/%d,%d\r\n' "$i" $((i % 100)) "$article" "$article"
    i=$((i + 1))
done >"$work/products.csv"

# The price tag as a gLabels 3 document: the elements where the example has them (its surface starts
# at the 5 mm left margin), the fields of the CSV by their column numbers.
cat >"$work/price-tag.glabels" <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Pinvaro" part="price-tag" size="Other" width="57mm" height="30mm" description="price tag">
    <Meta category="label"/>
    <Label-rectangle id="0" width="57mm" height="30mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="0mm"/>
      <Layout nx="1" ny="1" x0="0mm" y0="0mm" dx="57mm" dy="30mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="6mm" y="0.8mm" w="34mm" h="5mm" justify="Left" valign="Top" auto_shrink="False"
                 lock_aspect_ratio="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="Sans" font_size="9" font_weight="bold" font_italic="False" color="0x000000ff"
            line_spacing="1"><Field name="1"/></Span>
    </Object-text>
    <Object-text x="6mm" y="6.2mm" w="34mm" h="7mm" justify="Left" valign="Top" auto_shrink="False"
                 lock_aspect_ratio="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0">
      <Span font_family="Sans" font_size="14" font_weight="bold" font_italic="False" color="0x000000ff"
            line_spacing="1"><Field name="2"/></Span>
    </Object-text>
    <Object-barcode x="40.2mm" y="0.8mm" w="11mm" h="11mm" backend="libqrencode" style="IEC18004"
                    text="False" checksum="False" color="0x000000ff" field="3"
                    lock_aspect_ratio="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
    <Object-barcode x="5.4mm" y="16.8mm" w="34mm" h="12mm" backend="gnu-barcode" style="Code128"
                    text="True" checksum="True" color="0x000000ff" field="4"
                    lock_aspect_ratio="False" a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"/>
  </Objects>
  <Merge type="Text/Comma" src="$work/products.csv"/>
</Glabels-document>
XML

now() { date +%s.%N; }
# The fastest of the runs so far and this one.
fastest() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }

glabels_best=
pinvaro_best=
run=1
while [ "$run" -le "$repeat" ]; do
    rm -f "$work/labels.pdf"
    start=$(now)
    (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY glabels-3-batch -i products.csv -o labels.pdf \
        price-tag.glabels >/dev/null 2>&1)
    end=$(now)
    glabels_best=$(fastest "$glabels_best" "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
    pages=$(pdfinfo "$work/labels.pdf" 2>/dev/null | awk '/^Pages:/ { print $2 }' || true)
    if [ -n "$pages" ] && [ "$pages" != "$rows" ]; then
        echo "glabels-3-batch made $pages pages for $rows rows" >&2
        exit 1
    fi

    rm -rf "$work/pictures"
    mkdir "$work/pictures"
    start=$(now)
    env -u DISPLAY -u WAYLAND_DISPLAY "$build_dir/pinvaro" --batch "$source_dir/examples/price-tag.hdat" \
        --data "$work/products.csv" --pictures "$work/pictures" >"$work/written.txt"
    end=$(now)
    pinvaro_best=$(fastest "$pinvaro_best" "$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')")
    written=$(wc -l <"$work/written.txt")
    if [ "$written" -ne "$rows" ]; then
        echo "pinvaro wrote $written pictures for $rows rows" >&2
        exit 1
    fi
    run=$((run + 1))
done

echo "Benchmark of the batch run in the process (BM_Batch/pictures):"
"$build_dir/bench/pinvaro_bench" --benchmark_filter='BM_Batch/pictures' --benchmark_repetitions="$repeat" \
    --benchmark_report_aggregates_only=true

awk -v rows="$rows" -v g="$glabels_best" -v p="$pinvaro_best" 'BEGIN {
    printf "\n%d labels, fastest of the runs (wall clock, process start included):\n", rows
    printf "  glabels-3-batch (PDF)         %8.3f s  %8.1f labels/s\n", g, rows / g
    printf "  pinvaro --batch --pictures    %8.3f s  %8.1f labels/s\n", p, rows / p
    printf "  ratio (pinvaro / glabels)     %8.2f\n", g / p
}'
