#!/usr/bin/env bash
# Runs a test under the gtk3 platform theme with GTK's Adwaita, light or
# dark: with-gtk-theme.sh adwaita|adwaita-dark TEST [arguments]. The theme
# needs an X display for its settings, so a private Xvfb serves it; the
# windows still render on the platform the environment names (offscreen).
set -euo pipefail
theme=$1
shift
here=$(cd "$(dirname "$0")" && pwd)

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed (scripts/test.sh installs it)"
    exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/$(gcc -print-multiarch)/qt6/plugins)
if [ ! -e "$plugins/platformthemes/libqgtk3.so" ]; then
    echo "SKIP: qt6-gtk-platformtheme is not installed (scripts/test.sh installs it)"
    exit 77
fi

. "$here/../../scripts/private-x.sh"
make_private_work
start_private_x "$work"
export QT_QPA_PLATFORMTHEME=gtk3
case $theme in
adwaita) export GTK_THEME=Adwaita ;;
adwaita-dark) export GTK_THEME=Adwaita:dark ;;
*) echo "unknown theme $theme" >&2; exit 2 ;;
esac
"$@"
