# Sourced. make_private_work sets `work` to a fresh folder which, with the
# server started in it, goes when the script exits. start_private_x FOLDER
# starts Xvfb on a display number of its own choosing, with its log and a
# private XDG_RUNTIME_DIR in FOLDER, exports DISPLAY and XDG_RUNTIME_DIR,
# and sets xvfb_pid.
make_private_work() {
    work=$(mktemp -d)
    xvfb_pid=
    trap stop_private_x EXIT
}

stop_private_x() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

start_private_x() {
    local folder=$1
    Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # The server writes its number once it is ready.
    for _ in $(seq 200); do
        [ -s "$folder/display" ] && break
        sleep 0.1
    done
    if [ ! -s "$folder/display" ]; then
        cat "$folder/xvfb.log" >&2
        echo "FAIL: Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$folder/display")"
    export XDG_RUNTIME_DIR="$folder/runtime"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
