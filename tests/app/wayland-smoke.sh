#!/usr/bin/env bash
# Runs the program on Wayland, under a private headless weston: the given
# in-process test, then the real binary, which must start and end on a
# termination request with status 0. Neither may write to stderr.
# Usage: wayland-smoke.sh TEST_BINARY PROGRAM_BINARY
set -euo pipefail
test_binary=$1
program=$2

if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed (scripts/test.sh installs it)"
    exit 77
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

socket=quorin-smoke
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket="$socket" \
    --width=1280 --height=800 --idle-time=0 >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
    [ -S "$runtime/$socket" ] && break
    if ! kill -0 "$weston_pid" 2>/dev/null; then
        cat "$runtime/weston.log" >&2
        echo "FAIL: weston did not start" >&2
        exit 1
    fi
    sleep 0.1
done

export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
unset DISPLAY

# Fails when the process wrote anything to stderr.
check_quiet() {
    if [ -s "$2" ]; then
        echo "FAIL: $1 wrote to stderr:" >&2
        cat "$2" >&2
        exit 1
    fi
}

status=0
"$test_binary" 2>"$runtime/test.stderr" || status=$?
check_quiet "the test" "$runtime/test.stderr"
if [ "$status" -ne 0 ]; then
    echo "FAIL: the test ended with status $status" >&2
    exit 1
fi

# The real program, ended as at logout once it has started.
"$program" 2>"$runtime/program.stderr" &
pid=$!
for _ in $(seq 300); do
    # Its handler for SIGTERM is in place once the platform is up.
    if grep -q '^SigCgt:' "/proc/$pid/status" 2>/dev/null \
        && (( (0x$(awk '/^SigCgt:/ { print $2 }' "/proc/$pid/status") >> 14) & 1 )); then
        break
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1
kill -TERM "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
check_quiet "quorin-prime" "$runtime/program.stderr"
if [ "$status" -ne 0 ]; then
    echo "FAIL: quorin-prime ended with status $status" >&2
    exit 1
fi
echo "PASS: quorin-prime on Wayland"
