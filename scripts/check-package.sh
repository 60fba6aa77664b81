#!/usr/bin/env bash
# Builds the Debian package and checks that it holds the program, its
# desktop entry, icons, manual page, AppStream metadata, copyright and
# changelog; that lintian, appstreamcli and desktop-file-validate find
# nothing to warn about; that it depends on runtime packages only and
# recommends the Wayland plugin; and that apt would install it here.
# --arch arm64 checks the arm64 package of the cross build the same way.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh dpkg-dev lintian appstream desktop-file-utils
deb=$(scripts/package.sh "$@")
fail() {
    echo "package $deb: $*" >&2
    exit 1
}

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/quorin-prime ./usr/share/applications/quorin-prime.desktop \
    ./usr/share/icons/hicolor/scalable/apps/quorin-prime.svg ./usr/share/icons/hicolor/48x48/apps/quorin-prime.png \
    ./usr/share/icons/hicolor/16x16/apps/quorin-prime.png ./usr/share/man/man1/quorin-prime.1.gz \
    ./usr/share/metainfo/org.example.quorin_prime.metainfo.xml \
    ./usr/share/doc/quorin-prime/copyright ./usr/share/doc/quorin-prime/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
if grep -q -- '-dev' <<<"$depends"; then
    fail "depends on development packages: $depends"
fi
recommends=$(dpkg-deb --field "$deb" Recommends)
grep -Eq '(^|, )qt6-wayland(,|$)' <<<"$recommends" || fail "does not recommend qt6-wayland: $recommends"

# Lintian warns when run as root, outside its tags; only the tags count.
if ! report=$(lintian --fail-on error,warning "$deb" 2>&1); then
    fail "lintian reports:"$'\n'"$report"
fi

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
dpkg-deb --extract "$deb" "$tree"
share=$tree/usr/share

# The label is the program's: a cross build's package must not carry this
# machine's architecture.
architecture=$(dpkg-deb --field "$deb" Architecture)
case $architecture in
amd64) machine=x86-64 ;;
arm64) machine="ARM aarch64" ;;
*) fail "has an architecture this check does not know: $architecture" ;;
esac
program=$(file -b "$tree/usr/bin/quorin-prime")
[[ $program == *", $machine,"* ]] || fail "is labelled $architecture but its program is $program"

version=$(dpkg-deb --field "$deb" Version)
[[ $(zcat "$share/doc/quorin-prime/changelog.gz" | sed -n 1p) == "quorin-prime ($version) "* ]] ||
    fail "changelog does not begin with version $version"
grep -q "<release version=\"$version\"" "$share/metainfo/org.example.quorin_prime.metainfo.xml" ||
    fail "metainfo has no release $version"
[[ $(zcat "$share/man/man1/quorin-prime.1.gz" | sed -n '/^\.TH /p') == *" \"Quorin Prime $version\" "* ]] ||
    fail "manual page is not that of version $version"
# The copyright file carries the licence text of LICENSE, indented.
sed -n '/^ Permission/,$p' "$share/doc/quorin-prime/copyright" | sed 's/^ //; s/^\.$//' |
    cmp -s - <(sed -n '/^Permission/,$p' LICENSE) || fail "copyright's licence text differs from LICENSE"

# appstreamcli fails on errors and warnings, not on infos; checking the tree
# also checks that the metainfo file is named after its id and that the
# desktop entry it launches is there.
if ! report=$(appstreamcli validate-tree --no-net --explain "$tree" 2>&1); then
    fail "appstreamcli reports:"$'\n'"$report"
fi
report=$(desktop-file-validate "$share/applications/quorin-prime.desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate reports:"$'\n'"$report"

if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "./$deb" >/dev/null
fi
echo "package ok: $deb"
echo "  Depends: $depends"
echo "  Recommends: $recommends"
