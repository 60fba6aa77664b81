#!/usr/bin/env bash
# test-x86-cpus.sh [BUILD_DIR]: runs the trial-division test of a release
# build (build/release by default, which scripts/test.sh builds first) under
# qemu-x86_64-static as older x86-64 CPUs: Haswell (AVX2 and FMA, no
# AVX-512) must get the AVX2 kernel, Nehalem (SSE up to 4.2, no AVX) the SSE2
# one. The rows of the kernels up to the one it gets, in the kernel table's
# order, must pass; the AVX-512 rows must pass through the kernel's emulated
# build, qemu having no AVX-512 (the build needs libsimde-dev for that); the
# others must be skipped for want of their features.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
scripts/deps.sh qemu-user-static
test=$build/tests/numeric/tst_trialdivision
[ -x "$test" ] || { echo "no $test: build the release preset first" >&2; exit 1; }

# Emulated, the vector code runs about a hundred times slower: with the
# sizes divided by 100 each run takes 5 to 10 s on one core.
export QT_QPA_PLATFORM=offscreen QUORIN_TRIAL_DIVISION_SCALE=100
# The kernels' rows as the test names them, in the table's order: Plain
# first, each architecture's slower kernels before its faster ones.
mapfile -t kernels < <("$test" -datatags | awk '$2 == "everyCandidateUpToAMillion" && $3 != "dispatched" { print $3 }')
#   CPU model | kernel it must get | kernels it runs emulated
cases=(
    "Haswell|avx2|avx512"
    "Nehalem|sse2|avx512"
)
# The models run side by side, one core each.
pids=()
for row in "${cases[@]}"; do
    IFS='|' read -r cpu kernel emulated <<<"$row"
    # qemu warns on stderr about the model's features it does not emulate
    # (pcid, x2apic, TSX), none of which the kernels use; it goes to the log.
    QUORIN_EXPECTED_KERNEL=$kernel qemu-x86_64-static -cpu "$cpu" "$test" >"$build/emulated-$cpu.log" 2>&1 &
    pids+=($!)
done
status=0
for i in "${!cases[@]}"; do
    IFS='|' read -r cpu kernel emulated <<<"${cases[$i]}"
    log="$build/emulated-$cpu.log"
    # The kernels up to the one dispatched run, the emulated ones after it
    # run emulated, the rest are skipped.
    run="" skip="" reached=false
    for name in "${kernels[@]}"; do
        if ! $reached; then
            run+="$name,"
            [ "$name" = "$kernel" ] && reached=true
        elif [[ ",$emulated," != *",$name,"* ]]; then
            skip+="$name,"
        fi
    done
    if ! $reached; then
        echo "$test has no rows of the $kernel kernel" >&2
        status=1
    elif ! wait "${pids[$i]}"; then
        grep -A 3 '^FAIL!' "$log" >&2 || tail -n 20 "$log" >&2
        echo "$test as $cpu: failed (log: $log)" >&2
        status=1
    elif ! rows=$(scripts/check-kernel-rows.sh "$log" "${run}dispatched" "${skip%,}" "$emulated"); then
        echo "$test as $cpu: wrong kernel rows ran (log: $log)" >&2
        grep -q '^QINFO .*emulated: ' "$log" ||
            echo "  no emulated kernel in $build: configure it with libsimde-dev installed" >&2
        status=1
    else
        echo "$cpu: $kernel dispatched, $(grep -m1 '^Totals:' "$log"); $rows"
    fi
done
exit "$status"
