#!/usr/bin/env bash
# Installs what is missing, builds a release build (the program and corvatek-cli) and starts Corvatek.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Configured once; later runs only build what changed.
if [ ! -f build-release/CMakeCache.txt ]; then
    cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVATEK_BUILD_TESTS=OFF
fi
cmake --build build-release --target corvatek corvatek-cli --parallel "$(nproc)"
# Outside a desktop session (a root shell, a bare X server) Qt warns about this folder on every start.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec ./build-release/src/app/corvatek "$@"
