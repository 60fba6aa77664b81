#!/usr/bin/env bash
# The installed program on GNOME's compositor, mutter, headless on Wayland:
# keys and pointer through mutter's remote-desktop interface (a real seat's
# virtual devices), the controls read through the accessibility bus, what
# mutter does with the windows read from its debug log.
# Usage: run-mutter.sh BUILD_DIR [unittest arguments]
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

. "$here/requires.sh"
require_tools mutter dbus-run-session /usr/libexec/at-spi-bus-launcher
require_pyatspi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export QUORIN_PRIME="$work/prefix/bin/quorin-prime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home" MUTTER_LOG="$work/mutter.log"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/at-spi.log" 2>&1 &
    MUTTER_VERBOSE=1 MUTTER_DEBUG=placement,window-state,focus \
        mutter --headless --wayland --no-x11 --virtual-monitor 1600x1000 --wayland-display=wayland-mutter \
        >"$MUTTER_LOG" 2>&1 &
    mutter=$!
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/wayland-mutter" ] && break
        sleep 0.1
    done
    if [ ! -S "$XDG_RUNTIME_DIR/wayland-mutter" ]; then
        tail -n 40 "$MUTTER_LOG" >&2
        echo "FAIL: mutter did not start" >&2
        exit 1
    fi
    export WAYLAND_DISPLAY=wayland-mutter
    cd "$2" && /usr/bin/python3 -m unittest -v "${@:3}" test_mutter
    status=$?
    kill $mutter 2>/dev/null || true
    exit $status
' mutter "$work" "$here" "$@"
