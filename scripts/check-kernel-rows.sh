#!/usr/bin/env bash
# check-kernel-rows.sh LOG RUN SKIP [EMULATED]: in the trial-division test's
# output in LOG, the rows named in the comma list RUN (plain,sse2,dispatched)
# passed, natively, and none was skipped; every row named in SKIP
# (avx512,neon) was skipped, for the features its kernel needs, and none
# passed; and every row named in EMULATED (avx512) passed through its
# kernel's emulated build, as the test announces, and none was skipped. A run
# under an emulated CPU thus shows which kernels it really ran, not only that
# nothing failed.
set -euo pipefail

if [ $# -lt 3 ] || [ $# -gt 4 ]; then
    echo "usage: scripts/check-kernel-rows.sh LOG RUN SKIP [EMULATED]" >&2
    exit 2
fi
log=$1 run=$2 skip=$3 emulated=${4:-}
[ -f "$log" ] || { echo "no test log $log" >&2; exit 1; }

# Qt Test's lines: "PASS   : TrialDivisionTest::function(row)",
# "SKIP   : TrialDivisionTest::function(row) reason" and, for a kernel run
# through its emulated build, "QINFO  : TrialDivisionTest::initTestCase()
# emulated: row (reason)".
awk -v run="$run" -v skip="$skip" -v emulated="$emulated" '
    BEGIN {
        rows = 0
        n = split(run, names, ",");      for (i = 1; i <= n; ++i) { wanted[names[i]] = "run"; order[++rows] = names[i] }
        n = split(skip, names, ",");     for (i = 1; i <= n; ++i) { wanted[names[i]] = "skip"; order[++rows] = names[i] }
        n = split(emulated, names, ","); for (i = 1; i <= n; ++i) { wanted[names[i]] = "emulated"; order[++rows] = names[i] }
    }
    match($0, /^QINFO +: TrialDivisionTest::initTestCase\(\) emulated: [A-Za-z0-9_]+/) {
        row = $0; sub(/^.*emulated: /, "", row); sub(/[^A-Za-z0-9_].*/, "", row)
        announced[row] = 1
        next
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
            if (wanted[row] != "skip" && (passed == 0 || skipped > 0)) {
                print "rows " row ": expected to run, " passed " passed and " skipped " skipped" > "/dev/stderr"; bad = 1
            }
            if (wanted[row] == "skip" && (skipped == 0 || passed > 0)) {
                print "rows " row ": expected to be skipped, " passed " passed and " skipped " skipped" > "/dev/stderr"; bad = 1
            }
            if (wanted[row] == "emulated" && !(row in announced)) {
                print "rows " row ": expected to run emulated, but the test ran them natively" > "/dev/stderr"; bad = 1
            }
            if (wanted[row] == "run" && (row in announced)) {
                print "rows " row ": expected to run natively, but the test ran them emulated" > "/dev/stderr"; bad = 1
            }
            if (wanted[row] == "skip")
                result = skipped " skipped"
            else
                result = passed " passed" (wanted[row] == "emulated" ? " emulated" : "")
            summary = summary (i > 1 ? ", " : " ") row " " result
        }
        if (bad) exit 1
        print "kernel rows:" summary
    }
' "$log"
