#!/usr/bin/env bash
# Builds the Debian package both ways, with scripts/package.sh (CPack) and
# from the source package in debian/ (dpkg-buildpackage, in a copy of the
# tree, so nothing of another build is reused), and checks each: that it
# holds the program, its desktop entry, icons, manual page, AppStream
# metadata, copyright and changelog; that lintian, appstreamcli and
# desktop-file-validate find nothing to warn about; that it depends on
# runtime packages only and recommends the Wayland plugin; that the
# metainfo's release says what the changelog says; and that apt would
# install it here. The two packages must hold the same files and the same
# relations. The source package's build runs its tests as a packager's does
# (the suite less the desktop tests, about 20 s of the build's 2.5 min on
# two cores), so that they keep passing there. --arch arm64 checks the arm64
# package of the cross build, from CPack only.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-buildpackage insists on build-essential, beyond the compiler.
scripts/deps.sh build-essential dpkg-dev debhelper lintian appstream desktop-file-utils
metainfo=./usr/share/metainfo/io.github.quorin_prime.quorin_prime.metainfo.xml
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# The first changelog entry's items, one a line, continuation lines joined.
changelog_items() {
    awk 'NR > 1 && /^ -- / { exit }
         /^  \* / { if (item != "") print item; item = substr($0, 5); next }
         /^    / && item != "" { sub(/^ +/, ""); item = item " " $0 }
         END { if (item != "") print item }'
}
# The items of the metainfo's release VERSION, one a line.
release_items() {
    sed -n "/<release version=\"$1\"/,/<\/release>/p" | tr '\n' ' ' | grep -o '<li>[^<]*</li>' |
        sed 's/^<li>//; s/<\/li>$//; s/  */ /g; s/^ //; s/ $//'
}

check_deb() {
deb=$1
fail() {
    echo "package $deb: $*" >&2
    exit 1
}
unpacked=$tree/$(basename "$deb" .deb)
contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/quorin-prime ./usr/share/applications/quorin-prime.desktop \
    ./usr/share/icons/hicolor/scalable/apps/quorin-prime.svg ./usr/share/icons/hicolor/48x48/apps/quorin-prime.png \
    ./usr/share/icons/hicolor/16x16/apps/quorin-prime.png ./usr/share/man/man1/quorin-prime.1.gz \
    "$metainfo" \
    ./usr/share/doc/quorin-prime/copyright ./usr/share/doc/quorin-prime/changelog.gz; do
    grep -q " $path\$" <<<"$contents" || fail "lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
if grep -q -- '-dev' <<<"$depends"; then
    fail "depends on development packages: $depends"
fi
recommends=$(dpkg-deb --field "$deb" Recommends)
grep -Eq '(^|, )qt6-wayland(,|$)' <<<"$recommends" || fail "does not recommend qt6-wayland: $recommends"

# No tag at all but the classification ones (C:); lintian warns when run as
# root, outside its tags, and only the tags count.
report=$(lintian --pedantic -I -E "$deb" 2>&1 | grep -E '^[EWIPXO]: ' || true)
[ -z "$report" ] || fail "lintian reports:"$'\n'"$report"

dpkg-deb --extract "$deb" "$unpacked"
share=$unpacked/usr/share

# The label is the program's: a cross build's package must not carry this
# machine's architecture.
architecture=$(dpkg-deb --field "$deb" Architecture)
case $architecture in
amd64) machine=x86-64 ;;
arm64) machine="ARM aarch64" ;;
*) fail "has an architecture this check does not know: $architecture" ;;
esac
program=$(file -b "$unpacked/usr/bin/quorin-prime")
[[ $program == *", $machine,"* ]] || fail "is labelled $architecture but its program is $program"

version=$(dpkg-deb --field "$deb" Version)
[[ $(zcat "$share/doc/quorin-prime/changelog.gz" | sed -n 1p) == "quorin-prime ($version) "* ]] ||
    fail "changelog does not begin with version $version"
grep -q "<release version=\"$version\"" "$unpacked/$metainfo" ||
    fail "metainfo has no release $version"
changes=$(zcat "$share/doc/quorin-prime/changelog.gz" | changelog_items)
release=$(release_items "$version" <"$unpacked/$metainfo")
[ "$changes" = "$release" ] ||
    fail "metainfo's release $version does not say what the changelog says:"$'\n'"$(diff <(echo "$changes") <(echo "$release"))"
compression=$(ar t "$deb" | grep '^data\.tar')
[ "$compression" = data.tar.xz ] || fail "is compressed as $compression, not with xz"
[[ $(zcat "$share/man/man1/quorin-prime.1.gz" | sed -n '/^\.TH /p') == *" \"Quorin Prime $version\" "* ]] ||
    fail "manual page is not that of version $version"
# The copyright file carries the licence text of LICENSE, indented.
sed -n '/^ Permission/,$p' "$share/doc/quorin-prime/copyright" | sed 's/^ //; s/^\.$//' |
    cmp -s - <(sed -n '/^Permission/,$p' LICENSE) || fail "copyright's licence text differs from LICENSE"

# appstreamcli fails on errors and warnings, not on infos; checking the tree
# also checks that the metainfo file is named after its id and that the
# desktop entry it launches is there.
if ! report=$(appstreamcli validate-tree --no-net --explain "$unpacked" 2>&1); then
    fail "appstreamcli reports:"$'\n'"$report"
fi
report=$(desktop-file-validate "$share/applications/quorin-prime.desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate reports:"$'\n'"$report"

if [ "$(id -u)" -eq 0 ]; then
    apt-get install --simulate --no-install-recommends "$(realpath "$deb")" >/dev/null
fi
echo "package ok: $deb"
echo "  Depends: $depends"
echo "  Recommends: $recommends"
}

# The files of a package and its relations, to compare the two builds.
summary() {
    dpkg-deb --contents "$1" | awk '$NF != "./" { print $NF }' | sort
    for field in Depends Recommends Architecture Section Version; do
        echo "$field: $(dpkg-deb --field "$1" "$field" | tr ',' '\n' | sed 's/^ *//' | sort | paste -sd,)"
    done
}

cpack_deb=$(scripts/package.sh "$@")
check_deb "$cpack_deb"
[ $# -eq 0 ] || exit 0

# The source package, built as a packager builds it, from a copy of the tree
# as git sees it (uncommitted changes included, nothing ignored).
source=$tree/source/quorin-prime-$(dpkg-parsechangelog -S Version)
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$source"
if ! (cd "$source" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -us -uc) \
    >"$tree/source/build.log" 2>&1; then
    tail -n 40 "$tree/source/build.log" >&2
    echo "dpkg-buildpackage failed" >&2
    exit 1
fi
source_deb=$(ls "$tree"/source/quorin-prime_*.deb)
changes_file=$(ls "$tree"/source/quorin-prime_*.changes)
# The source package itself, besides its binary package.
report=$(lintian --pedantic -I -E "$changes_file" 2>&1 | grep -E '^[EWIPXO]: ' || true)
if [ -n "$report" ]; then
    echo "source package: lintian reports:"$'\n'"$report" >&2
    exit 1
fi
check_deb "$source_deb"
if ! difference=$(diff <(summary "$cpack_deb") <(summary "$source_deb")); then
    echo "the packages of scripts/package.sh and of dpkg-buildpackage differ:"$'\n'"$difference" >&2
    exit 1
fi
echo "source package ok: $(basename "$changes_file"), the same files and relations as $cpack_deb"
