#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fuzzes every target in tests/fuzz for a while, all at once: scripts/fuzz.sh [seconds per target]
# (default FUZZ_SECONDS, else 600). Builds the ASan+UBSan fuzz build in build/fuzz when needed. Each
# target starts from its committed seeds and dictionary and keeps what it finds in a working corpus
# (build/fuzz/corpus/<target>, carried over to the next run). Inputs that crash, leak, time out or
# run out of memory land in build/fuzz/findings/, each with a minimised copy (*.min). Prints per
# target the runs executed, coverage and findings; exit status 1 when anything was found.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

seconds=${1:-${FUZZ_SECONDS:-600}}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: scripts/fuzz.sh [seconds per target]" >&2
    exit 2
fi

build=build/fuzz
findings=$build/findings
logs=$build/logs
targets=()
for source in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$source" .cpp)")
done

echo "== building ${targets[*]} =="
# Optimised, as fuzzing wants: unoptimised code under the sanitizers runs a picture at the size bound
# ten times slower than the program does, and the timeout would report it as a hang.
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPINVARO_SANITIZE=ON -DPINVARO_FUZZ=ON -DPINVARO_TESTS=ON -DPINVARO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

mkdir -p "$findings" "$logs"
# Leaks count as findings here, unlike in the test command; no display is needed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen

# Findings of earlier runs stay; only files written from now on count (the same input found again
# is written anew under the same name).
started=$build/.fuzz-started
touch "$started"

echo "== fuzzing each target for $seconds s =="
declare -A pids
# An interrupted run stops its fuzzers too.
trap 'kill "${pids[@]}" 2>/dev/null; exit 130' INT TERM
for target in "${targets[@]}"; do
    work=$build/corpus/$target
    mkdir -p "$work"
    arguments=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1
        -artifact_prefix="$findings/$target-")
    if [[ -f tests/fuzz/$target.dict ]]; then
        arguments+=(-dict="tests/fuzz/$target.dict")
    fi
    seeds=()
    [ -d "tests/fuzz/corpus/$target" ] && seeds=("tests/fuzz/corpus/$target")
    "$build/tests/$target" "${arguments[@]}" "$work" "${seeds[@]}" >"$logs/$target.log" 2>&1 &
    pids[$target]=$!
done

declare -A status
for target in "${targets[@]}"; do
    if wait "${pids[$target]}"; then
        status[$target]=0
    else
        status[$target]=$?
    fi
done

# Shrinks each new finding to a smaller input that fails the same way, next to the original.
minimise() {
    local target=$1 artifact=$2
    timeout 300 "$build/tests/$target" -minimize_crash=1 -max_total_time=60 -rss_limit_mb=2048 -timeout=10 \
        -exact_artifact_path="$artifact.min" "$artifact" >"$logs/$target.minimise.log" 2>&1 || true
}

echo
printf '%-20s %12s %8s %8s %8s  %s\n' target runs cov ft corpus findings
found=0
for target in "${targets[@]}"; do
    log=$logs/$target.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [[ -z $runs ]]; then
        runs=$(grep -o '^#[0-9]*' "$log" | tail -1 | tr -d '#' || true)
    fi
    progress=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$progress")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$progress")
    corpus=$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$progress")
    new=$(find "$findings" -maxdepth 1 -type f -name "$target-*" ! -name '*.min' -newer "$started" | sort)
    result=none
    if [[ -n $new ]]; then
        found=1
        result=""
        while read -r artifact; do
            minimise "$target" "$artifact"
            result+="$artifact "
            # Memory is measured as the process's peak, so an out-of-memory report may name an input
            # that came after the one that used the memory.
            if [[ ! -f $artifact.min ]] && grep -q 'did not crash' "$logs/$target.minimise.log"; then
                result+="(does not fail alone) "
            fi
        done <<<"$new"
    elif [[ ${status[$target]} -ne 0 ]]; then
        found=1
        result="exit status ${status[$target]}, no input saved; see $log"
    fi
    printf '%-20s %12s %8s %8s %8s  %s\n' "$target" "${runs:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result"
done
echo "Logs: $logs/"
if [[ $found -ne 0 ]]; then
    echo "Found problems; reproduce one with: $build/tests/<target> <input>"
    exit 1
fi
echo "Nothing found."
