#!/usr/bin/env bash
# Builds the Debian package of Corvatek: build-package/corvatek_<version>_<arch>.deb, which
# installs with `sudo apt-get install ./build-package/corvatek_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
CORVATEK_PACKAGE=1 bash scripts/setup.sh
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVATEK_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build-package --parallel "$(nproc)"
(cd build-package && cpack -G DEB)
ls build-package/*.deb
