#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, where they
# are missing (with sudo when not root). Extra package names may be passed.
set -euo pipefail
# Progress goes to stderr: callers' stdout carries their results only.
exec >&2

packages=(cmake ninja-build g++ qt6-base-dev fonts-liberation "$@")
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
