# Cross-compiling for 64-bit Arm Debian (arm64) with Debian's cross compilers
# (crossbuild-essential-arm64) and the arm64 Qt development packages,
# installed side by side with the amd64 ones (multiarch).
#
# Qt's arm64 CMake files point at moc, rcc and uic in /usr/lib/qt6/libexec,
# which only the host's qt6-base-dev-tools provides: the build runs the
# host's tools, as Debian's multiarch Qt intends, so no QT_HOST_PATH is needed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Where the arm64 libraries and their CMake packages are: /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Programs the build runs (gzip, the host tools) are the host's; libraries
# and headers come from the arm64 multiarch folders only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
