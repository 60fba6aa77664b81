#!/usr/bin/env bash
# Builds the Debian package of Quorin Prime from the source package in
# debian/ (dpkg-buildpackage, the one way to the package), in a copy of the
# tree as git sees it (uncommitted changes included, nothing ignored), into
# build/package with its -dbgsym package, and prints its path, and nothing
# else, on stdout. --arch arm64 cross-builds the arm64 package
# (dpkg-buildpackage -aarm64 -Pcross,nocheck) into build/package-arm64.
# DEB_BUILD_OPTIONS is passed on; without it the build uses every core and
# runs no tests (scripts/check-package.sh builds with them).
set -euo pipefail
cd "$(dirname "$0")/.."

native=$(dpkg --print-architecture)
architecture=$native
if [ "${1:-}" = --arch ] && [ -n "${2:-}" ] && [ $# -eq 2 ]; then
    architecture=$2
elif [ $# -gt 0 ]; then
    echo "usage: scripts/package.sh [--arch ARCHITECTURE]" >&2
    exit 2
fi

# dpkg-buildpackage insists on build-essential, beyond the compiler.
scripts/deps.sh build-essential dpkg-dev debhelper >&2
case $architecture in
"$native")
    output=build/package options=(-b)
    ;;
arm64)
    output=build/package-arm64 options=(-B -aarm64 -Pcross,nocheck)
    scripts/deps.sh crossbuild-essential-arm64 qt6-base-dev:arm64 libxcb1-dev:arm64 >&2
    ;;
*)
    echo "scripts/package.sh: no build for $architecture (only $native and arm64)" >&2
    exit 2
    ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source=$work/quorin-prime-$(dpkg-parsechangelog -S Version)
mkdir "$source"
# A file deleted but not yet committed is not in the tree.
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    xargs -0 cp --parents -t "$source"
if ! (cd "$source" && DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS-"nocheck parallel=$(nproc)"} \
    dpkg-buildpackage -us -uc "${options[@]}") >"$work/build.log" 2>&1; then
    tail -n 40 "$work/build.log" >&2
    echo "scripts/package.sh: dpkg-buildpackage failed" >&2
    exit 1
fi
rm -rf "$output"
mkdir -p "$output"
mv "$work"/*.deb "$output"/
ls "$output"/quorin-prime_*.deb
