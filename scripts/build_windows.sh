#!/usr/bin/env bash
# Cross-builds the Qt-free libraries, corvatek-cli.exe and the Qt-free tests for 64-bit Windows
# with MinGW-w64 (runtime linked in: no DLL to ship), into build-windows/. Installs what it needs.
#   scripts/build_windows.sh [Release|Debug]
set -euo pipefail
cd "$(dirname "$0")/.."
CORVATEK_WINDOWS=1 bash scripts/setup.sh
cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE="${1:-Release}" -DCORVATEK_WITH_QT=OFF -DCORVATEK_BUILD_TESTS=ON \
    -DCORVATEK_GTEST_SOURCE=/usr/src/googletest -DCORVATEK_WERROR=ON
cmake --build build-windows --parallel "$(nproc)"
ls -l build-windows/src/cli/corvatek-cli.exe
