#!/usr/bin/env bash
# Builds Quorin Prime (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target quorin-prime
# Without a usable display the program says why in one line, status 1.
exec build/release/src/app/quorin-prime
