#!/usr/bin/env bash
# bench-against.sh REV [--whole-range] [--runs N]: times this tree's
# benchmarks against those of the commit REV, in runs taking turns on one
# pinned core (the order swapped every run, so that neither build always
# goes first), and prints for each row the median of the runs, their spread
# and this tree's median over REV's. trialdivision_bench and count_bench run
# N times each (5 by default); --whole-range passes the whole range to
# count_bench, which then takes a few minutes a run. REV is built in a
# temporary directory with its own benchmarks, whatever they print: rows
# the two share are compared, the others listed alone.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 REV [--whole-range] [--runs N]" >&2; exit 2; }
[ $# -ge 1 ] || usage
rev=$1
shift
count_options=()
runs=5
while [ $# -gt 0 ]; do
    case "$1" in
        --whole-range) count_options=(--whole-range) ;;
        --runs) [ $# -ge 2 ] && [[ $2 =~ ^[1-9][0-9]*$ ]] || usage; runs=$2; shift ;;
        *) usage ;;
    esac
    shift
done
git rev-parse --verify --quiet "$rev^{commit}" >/dev/null || { echo "$0: no commit $rev" >&2; exit 2; }

scripts/deps.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git archive "$rev" | tar -x -C "$work"
echo "Building $rev in $work" >&2
cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/build" --target trialdivision_bench count_bench >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target trialdivision_bench count_bench >/dev/null

export QT_QPA_PLATFORM=offscreen
pin=(taskset -c "$(($(nproc) - 1))")
command -v taskset >/dev/null || pin=()
declare -A binaries=([before]="$work/build/bench" [this]="build/release/bench")

# Each output line "build<TAB>bench<TAB>interval<TAB>row<TAB>value": a row's
# seconds, a ratio the benchmark printed ("AVX2 / AVX-512 = 1.46"), or a
# kernel's divisions a cycle where a goal states them.
rows() {
    awk -v build="$1" -v bench="$2" '
        /^\[[0-9]+, [0-9]+\]/ { interval = substr($0, 2, index($0, "]") - 2); sub(/, /, "..", interval) }
        match($0, /goal: .* [0-9]+\.[0-9]+ divisions a cycle/) {
            line = substr($0, RSTART, RLENGTH)
            sub(/ divisions a cycle$/, "", line)
            value = line; sub(/.* /, "", value)
            name = line; sub(/ [0-9.]+$/, "", name)
            printf "%s\t%s\t%s\t%s\t%s\n", build, bench, interval, name " divisions a cycle", value
        }
        match($0, /^ +[^ ].*[^ ] +[0-9]+\.[0-9]+ s( |$)/) {
            line = substr($0, RSTART, RLENGTH)
            sub(/ s( |$)$/, "", line)
            value = line; sub(/.* /, "", value)
            name = line; sub(/ +[0-9.]+$/, "", name); sub(/^ +/, "", name)
            # "and until painted" follows each kernel'"'"'s window: not one row.
            if (name !~ /=/ && name != "and until painted")
                printf "%s\t%s\t%s\t%s\t%s\n", build, bench, interval, name, value
        }
        {
            rest = $0
            while (match(rest, /[A-Za-z0-9][A-Za-z0-9 /:-]* = [0-9]+\.[0-9]+/)) {
                pair = substr(rest, RSTART, RLENGTH)
                rest = substr(rest, RSTART + RLENGTH)
                name = pair; sub(/ = .*/, "", name)
                value = pair; sub(/.* = /, "", value)
                printf "%s\t%s\t%s\t%s\t%s\n", build, bench, interval, name, value
            }
        }'
}

results="$work/results"
: >"$results"
for ((run = 1; run <= runs; run++)); do
    order=(before this)
    ((run % 2 == 0)) && order=(this before)
    for build in "${order[@]}"; do
        echo "run $run of $runs: $build" >&2
        "${pin[@]}" "${binaries[$build]}/trialdivision_bench" | rows "$build" trialdivision_bench >>"$results"
        "${pin[@]}" "${binaries[$build]}/count_bench" "${count_options[@]}" 2>/dev/null |
            rows "$build" count_bench >>"$results"
    done
done

echo "medians of $runs runs, pinned, taking turns: $rev (before) and this tree (this); spread in brackets"
sort -t$'\t' -k2,2 -k3,3 -k4,4 -k1,1 -k5,5g "$results" | awk -F'\t' '
    function flush(   n, median) {
        if (key == "") return
        n = count
        median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
        medians[build] = median
        spreads[build] = sprintf("%.5g [%.5g-%.5g]", median, v[1], v[n])
    }
    function report() {
        if (row == "") return
        line = sprintf("%-20s %-22s %-40s", bench, interval, row)
        if ("before" in spreads) line = line "  before " spreads["before"]
        if ("this" in spreads) line = line "  this " spreads["this"]
        if (("before" in medians) && ("this" in medians) && medians["before"] > 0)
            line = line sprintf("  this/before %.3f", medians["this"] / medians["before"])
        print line
        delete medians; delete spreads
    }
    {
        k = $2 FS $3 FS $4 FS $1
        if (k != key) {
            flush()
            if ($2 FS $3 FS $4 != bench FS interval FS row) { report(); bench = $2; interval = $3; row = $4 }
            key = k; build = $1; count = 0
        }
        v[++count] = $5
    }
    END { flush(); report() }'
