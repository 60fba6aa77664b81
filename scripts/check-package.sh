#!/usr/bin/env bash
# Builds the Debian packages from the source package in debian/ as a
# packager does, in a copy of the tree as git sees it (so nothing of another
# build is reused), and checks them. dpkg-buildpackage -us -uc builds the
# source package and this machine's package, running the tests as a
# packager's build does (the suite less the desktop tests);
# dpkg-buildpackage -aarm64 -Pcross,nocheck cross-builds the arm64 package.
# Each package must hold the program, its desktop entry, icons, manual page,
# AppStream metadata, copyright and changelog; lintian, appstreamcli and
# desktop-file-validate must find nothing to warn about (lintian in the
# source package and the -dbgsym packages too); it must depend on runtime
# packages only and recommend the Wayland plugin; the metainfo's release must
# say what the changelog says; hardening-check must find every protection,
# every compile unit must have been built with stack clash protection (and
# on amd64 control-flow protection), and the program must carry no run path;
# apt would install it here. The two packages hold the same files, all but
# the program the same bytes, and depend on the same packages. Each build
# must leave the copy's git tree clean. Then the tests in debian/tests run
# with autopkgtest against the installed package of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -gt 0 ]; then
    echo "usage: scripts/check-package.sh" >&2
    exit 2
fi
# dpkg-buildpackage insists on build-essential, beyond the compiler.
scripts/deps.sh build-essential dpkg-dev debhelper lintian appstream desktop-file-utils devscripts autopkgtest \
    crossbuild-essential-arm64 qt6-base-dev:arm64 libxcb1-dev:arm64
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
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

dpkg-deb --extract "$deb" "$unpacked"
share=$unpacked/usr/share
program=$unpacked/usr/bin/quorin-prime

# The label is the program's: a cross build's package must not carry this
# machine's architecture.
architecture=$(dpkg-deb --field "$deb" Architecture)
case $architecture in
amd64) machine=x86-64 flags=(-fstack-protector-strong -fstack-clash-protection -fcf-protection) ;;
arm64) machine="ARM aarch64" flags=(-fstack-protector-strong -fstack-clash-protection) ;;
*) fail "has an architecture this check does not know: $architecture" ;;
esac
[[ $(file -b "$program") == *", $machine,"* ]] || fail "is labelled $architecture but its program is $(file -b "$program")"

# hardening-check's control-flow check wants the x86 CET marks on the linked
# program, which the linker leaves off while bookworm's own start files
# (crt1.o, crti.o) lack them: the compile units below show the flag instead.
# Its stack clash check finds probes only in frames larger than a page, which
# the program has none of, and says "unknown" then without failing.
if ! report=$(hardening-check --nocfprotection "$program" 2>&1); then
    fail "hardening-check reports:"$'\n'"$report"
fi
if readelf -d "$program" | grep -Eq '\((RPATH|RUNPATH)\)'; then
    fail "program has a run path: $(readelf -d "$program" | grep -E '\((RPATH|RUNPATH)\)')"
fi
# The flags every compile unit was built with, as its debug information in
# the -dbgsym package records them.
dbgsym=$(dirname "$deb")/quorin-prime-dbgsym_$(dpkg-deb --field "$deb" Version)_${architecture}.deb
[ -f "$dbgsym" ] || fail "has no -dbgsym package beside it"
dpkg-deb --extract "$dbgsym" "$unpacked-dbgsym"
debug=$(find "$unpacked-dbgsym/usr/lib/debug" -name '*.debug')
units=$(readelf --debug-dump=info "$debug" 2>/dev/null | sed -n 's/.*DW_AT_producer.*: \(GNU .*\)$/\1/p')
[ -n "$units" ] || fail "-dbgsym package records no compile units"
for flag in "${flags[@]}"; do
    missing=$(grep -c -v -e " $flag\( \|=\|$\)" <<<"$units" || true)
    [ "$missing" -eq 0 ] || fail "$missing of $(wc -l <<<"$units") compile units built without $flag"
done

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

# No tag at all but the classification ones (C:) in what a .changes file
# lists; lintian warns when run as root, outside its tags, and only the tags
# count.
check_lintian() {
    local report
    report=$(lintian --pedantic -I -E "$1" 2>&1 | grep -E '^[EWIPXO]: ' || true)
    if [ -n "$report" ]; then
        echo "$(basename "$1"): lintian reports:"$'\n'"$report" >&2
        exit 1
    fi
}

# The files of a package and the packages it depends on, to compare the two
# architectures (the versions the libraries ask for may differ).
summary() {
    dpkg-deb --contents "$1" | awk '$NF != "./" { print $NF }' | sort
    for field in Depends Recommends Section Version; do
        echo "$field: $(dpkg-deb --field "$1" "$field" | tr ',' '\n' | sed 's/^ *//; s/ *(.*)//' | sort | paste -sd,)"
    done
}
# Every file but the program, with its checksum.
file_sums() {
    (cd "$1" && find . -type f ! -path ./usr/bin/quorin-prime -exec sha256sum {} + | sort -k 2)
}

# The source package, built as a packager builds it, from a copy of the tree
# as git sees it (uncommitted changes included, nothing ignored, a file
# deleted but not yet committed left out), made a git tree of its own.
source=$tree/source/quorin-prime-$(dpkg-parsechangelog -S Version)
mkdir -p "$source"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
    xargs -0 cp --parents -t "$source"
git -C "$source" init -q
git -C "$source" add -A
git -C "$source" -c user.name=check -c user.email=check@localhost commit -q -m tree

# build NAME BUILD_OPTIONS DPKG_BUILDPACKAGE_OPTION...: a build in the copy,
# its log in NAME.log; it must leave nothing that git does not ignore.
build() {
    local log=$tree/source/$1.log options=$2
    shift 2
    if ! (cd "$source" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage "$@") >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "dpkg-buildpackage $* failed" >&2
        exit 1
    fi
    local left
    left=$(git -C "$source" status --porcelain)
    if [ -n "$left" ]; then
        echo "dpkg-buildpackage $* leaves the tree unclean:"$'\n'"$left" >&2
        exit 1
    fi
}

native=$(dpkg --print-architecture)
build native "parallel=$(nproc)" -us -uc
native_deb=$(ls "$tree"/source/quorin-prime_*_"$native".deb)
check_lintian "$(ls "$tree"/source/quorin-prime_*_"$native".changes)"
check_deb "$native_deb"
echo "source package ok: $(basename "$(ls "$tree"/source/quorin-prime_*.dsc)")"

build arm64 "parallel=$(nproc) nocheck" -us -uc -B -aarm64 -Pcross,nocheck
arm64_deb=$(ls "$tree"/source/quorin-prime_*_arm64.deb)
check_lintian "$(ls "$tree"/source/quorin-prime_*_arm64.changes)"
check_deb "$arm64_deb"
if ! difference=$(diff <(summary "$native_deb") <(summary "$arm64_deb")); then
    echo "the $native and arm64 packages differ:"$'\n'"$difference" >&2
    exit 1
fi
if ! difference=$(diff <(file_sums "$tree/$(basename "$native_deb" .deb)") <(file_sums "$tree/$(basename "$arm64_deb" .deb)")); then
    echo "the $native and arm64 packages hold different bytes:"$'\n'"$difference" >&2
    exit 1
fi
echo "cross build ok: $(basename "$arm64_deb"), the same files as $(basename "$native_deb"), all but the program the same bytes"

# autopkgtest's null runner tests on this machine: it installs the package
# and the tests' dependencies here, with apt. The package goes again after
# the tests unless it was installed before.
installed=$(dpkg-query -W -f '${Status}' quorin-prime 2>/dev/null || true)
status=0
"${sudo[@]}" autopkgtest "$native_deb" "$source" -- null >"$tree/autopkgtest.log" 2>&1 || status=$?
if [[ $installed != *" installed" ]]; then
    "${sudo[@]}" dpkg --purge quorin-prime >/dev/null
fi
summary=$(sed -n '/@@@@ summary/,/^autopkgtest \[/p' "$tree/autopkgtest.log" | grep -v '^autopkgtest \[' || true)
if [ "$status" -ne 0 ]; then
    # What each test that did not pass printed, its last lines.
    failed=$(awk '$2 != "PASS" { print $1 }' <<<"$summary")
    for test in $failed; do
        echo "== autopkgtest $test:" >&2
        sed -n "/test $test: \[-/,/test $test: -*\]/p" "$tree/autopkgtest.log" | tail -n 80 >&2
    done
    [ -n "$failed" ] || tail -n 60 "$tree/autopkgtest.log" >&2
    echo "autopkgtest failed with status $status:"$'\n'"$summary" >&2
    exit 1
fi
echo "autopkgtest ok:"
sed 's/^/  /' <<<"$summary"
