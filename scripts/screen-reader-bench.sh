#!/usr/bin/env bash
# The live count with a screen reader listening, in the count window on a
# private X server with the accessibility bus:
# - 1 to 10^7, with nobody subscribed and with a listener subscribed to
#   every text and name change (goal: ratio at most 1.20);
# - the whole range, 1 to 214749263, without and with the screen reader
#   Orca running, its speech to speech-dispatcher's dummy module (goal:
#   ratio at most 1.05).
# The kinds take turns, three times each, so that a busy moment of the
# machine decides no ratio; the best of each kind counts.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh xvfb dbus at-spi2-core python3-pyatspi orca speech-dispatcher
cmake --preset release >/dev/null
cmake --build --preset release --target screenreader_bench >&2
. scripts/private-x.sh
make_private_work

start_private_x "$work"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
pin=(taskset -c "$(( $(nproc) - 1 ))")
command -v taskset >/dev/null || pin=()

# Orca's own home: speech to the dummy module, which needs no sound card.
mkdir -p "$work/orca-home/.config/speech-dispatcher"
cat >"$work/orca-home/.config/speech-dispatcher/speechd.conf" <<'CONF'
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
AudioOutputMethod "alsa"
AudioALSADevice "null"
CONF

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    sleep 1
    bench=build/release/bench/screenreader_bench
    for turn in 1 2 3; do
        echo -n "nobody listening:   "
        "${@:3}" $bench | tee -a "$1/alone.txt"
        /usr/bin/python3 bench/listener.py >"$1/listener.txt" &
        listener=$!
        until grep -q listening "$1/listener.txt"; do sleep 0.1; done
        echo -n "a listener on every text and name change: "
        "${@:3}" $bench | tee -a "$1/listened.txt"
        kill -TERM $listener
        wait $listener || true
        tail -n 1 "$1/listener.txt"
    done
    for turn in 1 2 3; do
        echo -n "the whole range, no screen reader: "
        "${@:3}" $bench 214749263 11849125 1 | tee -a "$1/whole.txt"
        HOME="$1/orca-home" XDG_CONFIG_HOME="$1/orca-home/.config" orca --replace >"$1/orca.txt" 2>&1 &
        orca=$!
        sleep 5 # Orca up and listening
        echo -n "the whole range, Orca listening:   "
        "${@:3}" $bench 214749263 11849125 1 | tee -a "$1/whole-orca.txt"
        kill -TERM $orca || true
        wait $orca || true
    done
' bench "$work" "$PWD" "${pin[@]}" 2>&1 | grep -v 'Failed to set fd limit'

best() { sed -n 's/^live count 1 to [0-9]*: \([0-9.]*\) s.*/\1/p' "$1" | sort -n | head -n 1; }
status=0
awk -v a="$(best "$work/alone.txt")" -v b="$(best "$work/listened.txt")" \
    'BEGIN { printf "1 to 10^7: best without %.4f s, with a listener %.4f s: ratio %.3f (goal <= 1.20)\n", a, b, b / a; exit !(b <= 1.2 * a) }' || status=1
awk -v a="$(best "$work/whole.txt")" -v b="$(best "$work/whole-orca.txt")" \
    'BEGIN { printf "whole range: best without %.3f s, with Orca %.3f s: ratio %.3f (goal <= 1.05)\n", a, b, b / a; exit !(b <= 1.05 * a) }' || status=1
exit $status
