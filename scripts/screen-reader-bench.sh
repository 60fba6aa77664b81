#!/usr/bin/env bash
# The live count with a screen reader listening: the count window on a
# private X server with the accessibility bus, once with nobody subscribed
# and once with a listener subscribed to every text and name change.
# Prints both figures and their ratio (goal: at most 1.20).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb dbus at-spi2-core python3-pyatspi
cmake --preset release >/dev/null
cmake --build --preset release --target screenreader_bench >&2
. scripts/private-x.sh
make_private_work

start_private_x "$work"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
pin=(taskset -c "$(( $(nproc) - 1 ))")
command -v taskset >/dev/null || pin=()

# The two kinds take turns, three times each, so that a busy moment of the
# machine decides no ratio; the best of each kind counts.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    for turn in 1 2 3; do
        echo -n "nobody listening:   "
        "${@:3}" build/release/bench/screenreader_bench | tee -a "$1/alone.txt"
        /usr/bin/python3 bench/listener.py >"$1/listener.txt" &
        listener=$!
        until grep -q listening "$1/listener.txt"; do sleep 0.1; done
        echo -n "a listener on every text and name change: "
        "${@:3}" build/release/bench/screenreader_bench | tee -a "$1/listened.txt"
        kill -TERM $listener
        wait $listener || true
        tail -n 1 "$1/listener.txt"
    done
' bench "$work" "$PWD" "${pin[@]}" 2>&1 | grep -v 'Failed to set fd limit'

best() { sed -n 's/^live count 1 to 10^7: \([0-9.]*\) s.*/\1/p' "$1" | sort -n | head -n 1; }
awk -v a="$(best "$work/alone.txt")" -v b="$(best "$work/listened.txt")" \
    'BEGIN { printf "best without %.4f s, with %.4f s: ratio %.3f (goal <= 1.20)\n", a, b, b / a; exit !(b <= 1.2 * a) }'
