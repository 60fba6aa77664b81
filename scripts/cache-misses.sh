#!/usr/bin/env bash
# cache-misses.sh: how often the SSE2 and AVX2 kernels miss a first-level
# data cache of 32 KB, 8 ways and 64-byte lines, Zen 3's and that of many
# another core, as Cachegrind simulates it (a least-recently-used one). For
# intervals of 10^4 at root bounds from 8000 to the program's largest it
# prints the misses per candidate without a factor 2, 3 or 5, start-up left
# out. Any x86-64 machine runs it, whatever its own caches; Cachegrind runs
# no AVX-512, so that kernel is not in it. The simulation is slow, not
# timed, and exact: the same build gives the same figures on every machine.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 0 ] || { echo "usage: $0" >&2; exit 2; }

scripts/deps.sh valgrind
cmake --preset release >/dev/null
cmake --build --preset release --target cache_probe >/dev/null
probe=build/release/bench/cache_probe

# D1 misses of one run of the probe.
misses() {
    valgrind --tool=cachegrind --cache-sim=yes --I1=32768,8,64 --D1=32768,8,64 --LL=33554432,16,64 \
        --cachegrind-out-file=/dev/null "$probe" "$@" 2>&1 |
        awk '/D1  misses:/ { gsub(",", "", $4); print $4 }'
}

printf '%-8s %10s %12s %s\n' kernel "root bound" candidates "misses per candidate"
for kernel in sse2 avx2; do
    if ! "$probe" "$kernel" 3 2 >/dev/null 2>&1; then
        echo "$kernel: not run, this CPU lacks it"
        continue
    fi
    start=$(misses "$kernel" 3 2)
    for upper in 64009999 144009999 182259999 214749263; do
        lower=$((upper - 9999))
        candidates=$("$probe" "$kernel" "$lower" "$upper" | awk '{ print $1 }')
        total=$(misses "$kernel" "$lower" "$upper")
        bound=$(awk -v n="$upper" 'BEGIN { printf "%d", sqrt(n) + 0.5 }')
        awk -v k="$kernel" -v b="$bound" -v n="$candidates" -v m="$((total - start))" \
            'BEGIN { printf "%-8s %10d %12d %12.1f\n", k, b, n, m / n }'
    done
done
