#!/usr/bin/env bash
# Builds the Debian package of Quorin Prime into build/package and prints
# its path, and nothing else, on stdout.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps finds the package's dependencies; CPack needs file for it.
scripts/deps.sh dpkg-dev file >&2
cmake --preset release >/dev/null
cmake --build --preset release --target quorin-prime quorin-icon-files >&2
rm -rf build/package
cpack --config build/release/CPackConfig.cmake -B build/package >&2
ls build/package/*.deb
