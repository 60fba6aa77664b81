#!/usr/bin/env bash
# Builds a release and an AddressSanitizer + UndefinedBehaviorSanitizer
# build and runs every test in both, headless; runs the release build's
# trial-division test under emulated older x86-64 CPUs; builds and checks the
# Debian package; runs every fuzz target for a short budget
# (QUORIN_FUZZ_SECONDS, 30 by default; 0 skips them); then cross-builds for
# arm64 and runs the numeric tests there under an emulator. Fails on any
# failed test, sanitizer report or fuzz finding.
set -euo pipefail
cd "$(dirname "$0")/.."

# The Wayland smoke test runs the program under a headless compositor; the
# end-to-end tests on an X server with a window manager and the
# accessibility bus, driven by real input events, also under the gtk3
# platform theme (GTK 3 carries Adwaita and its dark variant), and with the
# screen reader Orca listening, its speech to speech-dispatcher; and on
# sway with a real seat, keys typed through wtype, the clipboard read with
# wl-clipboard, the screen with grim; and on GNOME's mutter, driven through its remote desktop.
scripts/deps.sh weston qt6-wayland xvfb openbox xdotool xclip x11-utils imagemagick dbus at-spi2-core python3-pyatspi \
    qt6-gtk-platformtheme orca speech-dispatcher sway wtype wl-clipboard grim mutter
# The AVX-512 kernel built once more against emulated intrinsics, so that
# its tests run on CPUs without AVX-512 too (qemu's among them); installed
# before the builds are configured, which look for it.
scripts/deps.sh libsimde-dev
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

echo "== format"
scripts/deps.sh clang-format
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

for preset in release asan; do
    echo "== $preset"
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    log="build/$preset/ctest.log"
    ctest --preset "$preset" -j "$jobs" --output-log "$log"
    if grep -E -q 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$log"; then
        echo "sanitizer report in $log" >&2
        exit 1
    fi
done

echo "== emulated x86-64 CPUs"
scripts/test-x86-cpus.sh

echo "== package"
scripts/check-package.sh

fuzz_seconds=${QUORIN_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ]; then
    echo "== fuzz"
    scripts/fuzz.sh "$fuzz_seconds"
fi

echo "== arm64"
scripts/test-arm64.sh
