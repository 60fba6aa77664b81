#!/usr/bin/env bash
# Builds Quorin Prime (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "quorin-prime: no display available (set DISPLAY, or run it under Xvfb)" >&2
    exit 1
fi
exec build/release/src/app/quorin-prime
