#!/usr/bin/env bash
# check-kernel-rows.sh LOG RUN SKIP: in the trial-division test's output in
# LOG, the rows named in the comma list RUN (plain,sse2,dispatched) passed and
# none was skipped, and every row named in SKIP (avx512,neon) was skipped, for
# the features its kernel needs, and none passed. A run under an emulated CPU
# thus shows which kernels it really ran, not only that nothing failed.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: scripts/check-kernel-rows.sh LOG RUN SKIP" >&2
    exit 2
fi
log=$1 run=$2 skip=$3
[ -f "$log" ] || { echo "no test log $log" >&2; exit 1; }

# Qt Test's lines: "PASS   : TrialDivisionTest::function(row)" and
# "SKIP   : TrialDivisionTest::function(row) reason".
awk -v run="$run" -v skip="$skip" '
    BEGIN {
        rows = 0
        n = split(run, names, ",");  for (i = 1; i <= n; ++i) { wanted[names[i]] = "run"; order[++rows] = names[i] }
        n = split(skip, names, ","); for (i = 1; i <= n; ++i) { wanted[names[i]] = "skip"; order[++rows] = names[i] }
    }
    match($0, /^(PASS|SKIP) +: TrialDivisionTest::[A-Za-z0-9_]+\([^)]*\)/) {
        result = substr($0, 1, 4)
        row = $0; sub(/^[^(]*\(/, "", row); sub(/\).*/, "", row)
        if (!(row in wanted)) next
        ++count[row, result]
        if (result == "SKIP" && wanted[row] == "skip" && $0 !~ /\) this CPU or build lacks /) {
            print "row " row " skipped for another reason: " $0 > "/dev/stderr"; bad = 1
        }
    }
    END {
        for (i = 1; i <= rows; ++i) {
            row = order[i]
            passed = count[row, "PASS"] + 0; skipped = count[row, "SKIP"] + 0
            if (wanted[row] == "run" && (passed == 0 || skipped > 0)) {
                print "rows " row ": expected to run, " passed " passed and " skipped " skipped" > "/dev/stderr"; bad = 1
            }
            if (wanted[row] == "skip" && (skipped == 0 || passed > 0)) {
                print "rows " row ": expected to be skipped, " passed " passed and " skipped " skipped" > "/dev/stderr"; bad = 1
            }
            summary = summary (i > 1 ? ", " : " ") row " " (wanted[row] == "run" ? passed " passed" : skipped " skipped")
        }
        if (bad) exit 1
        print "kernel rows:" summary
    }
' "$log"
