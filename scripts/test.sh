#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks compiled, not run), checks the source
# (layers, formatting, clang-tidy), runs every test (windows headless, offscreen), runs them once
# more in a build with AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's
# assertions, and fuzzes every reader for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
CORVATEK_TEST_TOOLS=1 bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVATEK_BUILD_TESTS=ON \
    -DCORVATEK_BUILD_BENCH=ON -DCORVATEK_WERROR=ON
cmake --build build-tests --parallel "$jobs"
bash scripts/check_source.sh build-tests
(cd build-tests && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 300)

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVATEK_BUILD_TESTS=ON -DCORVATEK_SANITIZE=ON \
    -DCORVATEK_WERROR=ON
cmake --build build-sanitize --parallel "$jobs"
(cd build-sanitize && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600)

# Long enough to catch a reader that breaks on the seeds or their near neighbours.
CORVATEK_FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${CORVATEK_FUZZ_SECONDS:-20}"
