#!/usr/bin/env bash
# Renders every window to PNG (offscreen) into docs/screenshots, or the
# folder given.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quorin-screenshots
QT_QPA_PLATFORM=offscreen build/release/tools/quorin-screenshots "${1:-docs/screenshots}"
