#!/usr/bin/env bash
# Cross-builds the whole project for arm64 (preset arm64: Debian's cross
# compilers and the arm64 Qt packages, with this machine's moc, rcc and uic)
# and runs the numeric tests under qemu-aarch64-static, called by CTest
# itself, so binfmt_misc need not be set up (scripts/check-package.sh builds
# and checks the arm64 Debian package). The trial-division test must
# dispatch to the NEON kernel, and the rows of the x86 kernels must be
# skipped for want of their features.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh crossbuild-essential-arm64 qt6-base-dev:arm64 libxcb1-dev:arm64 qemu-user-static
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

cmake --preset arm64 >/dev/null
cmake --build --preset arm64 -j "$jobs"

# The test preset sets the expected kernel and divides the trial-division
# sizes for the emulator. CTest keeps every test's output, passed or not, in
# LastTest.log.
ctest --preset arm64 -L numeric -j "$jobs"
scripts/check-kernel-rows.sh build/arm64/Testing/Temporary/LastTest.log plain,neon,dispatched sse2,avx2,avx512
