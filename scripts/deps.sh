#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where they
# are missing (with sudo when not root). Extra package names may be passed,
# also of another architecture (name:arm64).
set -euo pipefail
# Progress goes to stderr: callers' stdout carries their results only.
exec >&2

packages=(cmake ninja-build g++ qt6-base-dev libxcb1-dev fonts-liberation "$@")
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
# A package named with another architecture (qt6-base-dev:arm64) needs that
# architecture's package lists; the update below fetches them.
for package in "${missing[@]}"; do
    [[ $package == *:* ]] || continue
    architecture=${package##*:}
    if [ "$architecture" != "$(dpkg --print-architecture)" ] &&
        ! dpkg --print-foreign-architectures | grep -qxF "$architecture"; then
        echo "Adding the $architecture architecture"
        "${sudo[@]}" dpkg --add-architecture "$architecture"
    fi
done
echo "Installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
