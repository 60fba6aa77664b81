# Sourced by the end-to-end scripts: what they need, or a skip (CTest's
# SKIP_RETURN_CODE 77) naming what is missing.

# Every tool named, on the PATH or by its path.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed (scripts/test.sh installs it)"
            exit 77
        fi
    done
}

# The accessibility bus's Python client, through which the tests read the program.
require_pyatspi() {
    if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "SKIP: python3-pyatspi is not installed (scripts/test.sh installs it)"
        exit 77
    fi
}
