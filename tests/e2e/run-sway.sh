#!/usr/bin/env bash
# The installed program on sway, a Wayland compositor with a real seat,
# headless: keys typed through the seat's virtual keyboard (wtype), the
# clipboard read with wl-paste, the controls read through the accessibility
# bus. sway refuses to run as root, so as root this skips.
# Usage: run-sway.sh BUILD_DIR [unittest arguments]
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" -eq 0 ]; then
    echo "SKIP: sway does not run as root (an ordinary user runs this test)"
    exit 77
fi
. "$here/requires.sh"
require_tools sway wtype wl-paste grim dbus-run-session /usr/libexec/at-spi-bus-launcher
require_pyatspi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
export QUORIN_PRIME="$work/prefix/bin/quorin-prime"
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work/home"
mkdir -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
printf 'output HEADLESS-1 resolution 1600x1200\n' >"$work/sway.config"

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/at-spi.log" 2>&1 &
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$1/sway.config" >"$1/sway.log" 2>&1 &
    sway=$!
    for _ in $(seq 100); do
        socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name "wayland-*" ! -name "*.lock" | head -n 1)
        [ -n "$socket" ] && break
        sleep 0.1
    done
    if [ -z "$socket" ]; then
        cat "$1/sway.log" >&2
        echo "FAIL: sway did not start" >&2
        exit 1
    fi
    export WAYLAND_DISPLAY=$(basename "$socket")
    # One virtual keyboard kept on the seat, so that it never goes
    # without a keyboard between the typed keys.
    wtype -s 3600000 "" &
    keeper=$!
    cd "$2" && /usr/bin/python3 -m unittest -v "${@:3}" test_sway
    status=$?
    kill $keeper $sway 2>/dev/null || true
    exit $status
' sway "$work" "$here" "$@" 2>&1 | grep -v 'Failed to set fd limit'
exit "${PIPESTATUS[0]}"
