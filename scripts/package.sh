#!/usr/bin/env bash
# Builds the Debian package of Quorin Prime into build/package and prints
# its path, and nothing else, on stdout. --arch arm64 builds the arm64
# package from the cross build (preset arm64) into build/package-arm64.
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
architecture=$native
if [ "${1:-}" = --arch ] && [ -n "${2:-}" ]; then
    architecture=$2
elif [ $# -gt 0 ]; then
    echo "usage: scripts/package.sh [--arch ARCHITECTURE]" >&2
    exit 2
fi

# dpkg-shlibdeps finds the package's dependencies; CPack needs file for it.
case $architecture in
"$native")
    preset=release output=build/package
    scripts/deps.sh dpkg-dev file >&2
    ;;
arm64)
    preset=arm64 output=build/package-arm64
    # The icon generator runs under the emulator during the build.
    scripts/deps.sh dpkg-dev file crossbuild-essential-arm64 qt6-base-dev:arm64 libxcb1-dev:arm64 qemu-user-static >&2
    ;;
*)
    echo "scripts/package.sh: no build for $architecture (only $native and arm64)" >&2
    exit 2
    ;;
esac
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quorin-prime quorin-icon-files >&2
rm -rf "$output"
cpack --config "build/$preset/CPackConfig.cmake" -B "$output" >&2
ls "$output"/*.deb
