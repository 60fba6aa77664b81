#!/usr/bin/env bash
# Builds the release preset and runs the benchmarks: the trial-division
# kernels, the heaviest prime listing, and the live count in its window.
# --whole-range adds the count of 1 to 214749263 to the last (a few minutes).
# Fails when any of them finds counts that disagree.
set -euo pipefail
cd "$(dirname "$0")/.."

count_options=()
case "${1:-}" in
    "") ;;
    --whole-range) count_options=(--whole-range) ;;
    *) echo "usage: $0 [--whole-range]" >&2; exit 2 ;;
esac

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target trialdivision_bench list_bench count_bench
export QT_QPA_PLATFORM=offscreen
# One core, so that the scheduler moving the process does not decide a ratio.
pin=(taskset -c "$(( $(nproc) - 1 ))")
command -v taskset >/dev/null || pin=()
"${pin[@]}" build/release/bench/trialdivision_bench
echo
"${pin[@]}" build/release/bench/list_bench
echo
"${pin[@]}" build/release/bench/count_bench "${count_options[@]}"
