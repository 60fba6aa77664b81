#!/usr/bin/env bash
# Runs the release build's trial-division test under qemu-x86_64-static as
# older x86-64 CPUs: Haswell (AVX2 and FMA, no AVX-512) must get the AVX2
# kernel, Nehalem (SSE up to 4.2, no AVX) the SSE2 one; the rows of the
# kernels the emulated CPU lacks must be skipped for that reason, all others
# pass. Needs build/release (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh qemu-user-static
test=build/release/tests/numeric/tst_trialdivision
[ -x "$test" ] || { echo "no $test: build the release preset first" >&2; exit 1; }

# Emulated, the vector code runs about a hundred times slower: with the
# sizes divided by 100 each run takes 5 to 10 s on one core.
export QT_QPA_PLATFORM=offscreen QUORIN_TRIAL_DIVISION_SCALE=100
#   CPU model | kernel it must get | rows that run | rows skipped
cases=(
    "Haswell|avx2|plain,sse2,avx2,dispatched|avx512,neon"
    "Nehalem|sse2|plain,sse2,dispatched|avx2,avx512,neon"
)
# The models run side by side, one core each.
pids=()
for row in "${cases[@]}"; do
    IFS='|' read -r cpu kernel run skip <<<"$row"
    # qemu warns on stderr about the model's features it does not emulate
    # (pcid, x2apic, TSX), none of which the kernels use; it goes to the log.
    QUORIN_EXPECTED_KERNEL=$kernel qemu-x86_64-static -cpu "$cpu" "$test" >"build/release/emulated-$cpu.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!cases[@]}"; do
    IFS='|' read -r cpu kernel run skip <<<"${cases[$i]}"
    log="build/release/emulated-$cpu.log"
    if ! wait "${pids[$i]}"; then
        grep -A 3 '^FAIL!' "$log" >&2 || tail -n 20 "$log" >&2
        echo "$test as $cpu: failed (log: $log)" >&2
        status=1
    elif ! rows=$(scripts/check-kernel-rows.sh "$log" "$run" "$skip"); then
        echo "$test as $cpu: wrong kernel rows ran (log: $log)" >&2
        status=1
    else
        echo "$cpu: $kernel dispatched, $(grep -m1 '^Totals:' "$log"); $rows"
    fi
done
exit "$status"
