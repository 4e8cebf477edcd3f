#!/usr/bin/env bash
# Installs what is missing, builds a release build and starts Corvatek.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Configured once; later runs only build what changed.
if [ ! -f build-release/CMakeCache.txt ]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVATEK_BUILD_TESTS=OFF
fi
cmake --build build-release --target corvatek --parallel "$(nproc)"
exec ./build-release/src/app/corvatek "$@"
