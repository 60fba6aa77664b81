#!/usr/bin/env bash
# Installs the program from a build into a private prefix and runs the
# end-to-end tests against it: a private X server with a window manager,
# a private session bus with the accessibility bus, real input events.
# Usage: run-e2e.sh BUILD_DIR [unittest arguments]; QUORIN_E2E_MODULE names
# the tests (test_desktop by default; test_orca runs them with Orca listening).
set -euo pipefail
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

. "$here/requires.sh"
require_tools Xvfb openbox xdotool xclip xprop xwininfo import dbus-run-session /usr/libexec/at-spi-bus-launcher
module=${QUORIN_E2E_MODULE:-test_desktop}
if [ "$module" = test_orca ]; then
    require_tools orca speech-dispatcher
fi
require_pyatspi

. "$here/../../scripts/private-x.sh"
make_private_work

# The layout a user's install has.
cmake --install "$build" --prefix "$work/prefix" >/dev/null

start_private_x "$work"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export QUORIN_PRIME="$work/prefix/bin/quorin-prime"

dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$1/at-spi.log" 2>&1 &
    openbox >"$1/openbox.log" 2>&1 &
    sleep 1
    cd "$2" && exec /usr/bin/python3 -m unittest -v "${@:4}" "$3"
' e2e "$work" "$here" "$module" "$@" 2>&1 | grep -v 'Failed to set fd limit'
exit "${PIPESTATUS[0]}"
