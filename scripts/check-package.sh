#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, its
# desktop entry and icons, depends on runtime packages only, and that apt
# would install it here.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=$(scripts/package.sh)
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/quorin-prime ./usr/share/applications/quorin-prime.desktop \
    ./usr/share/icons/hicolor/scalable/apps/quorin-prime.svg ./usr/share/icons/hicolor/48x48/apps/quorin-prime.png \
    ./usr/share/icons/hicolor/16x16/apps/quorin-prime.png; do
    if ! grep -q " $path\$" <<<"$contents"; then
        echo "package $deb lacks $path" >&2
        exit 1
    fi
done
depends=$(dpkg-deb --field "$deb" Depends)
if grep -q -- '-dev' <<<"$depends"; then
    echo "package depends on development packages: $depends" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "./$deb" >/dev/null
fi
echo "package ok: $deb"
echo "  Depends: $depends"
