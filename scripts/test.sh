#!/usr/bin/env bash
# Installs what is missing, builds everything (benchmarks compiled, not run), checks the source
# (layers, formatting, clang-tidy), runs every test (windows headless, offscreen) and the
# screen-reader test (under Xvfb), runs them once
# more in a build with AddressSanitizer, UndefinedBehaviorSanitizer and the standard library's
# assertions, hunts with the random-action test on fixed seeds in both builds, fuzzes every
# reader for a short while, and cross-builds the command line for Windows and tests it under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
CORVATEK_TEST_TOOLS=1 bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

# -g1: line tables name every frame of a failure's backtrace; full debug information costs a quarter
# more compile time (a debugger's build is a build folder of its own).
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCORVATEK_BUILD_TESTS=ON -DCORVATEK_BUILD_BENCH=ON -DCORVATEK_WERROR=ON
cmake --build build-tests --parallel "$jobs"
bash scripts/check_source.sh build-tests
(cd build-tests && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 300)
# What a screen reader finds: every window's controls named, Calculate pressed and its signals read
# through the accessibility interface alone (under a virtual X server: offscreen exports nothing).
bash tests/a11y/run_atspi.sh build-tests/src/app/corvatek
# Beyond the replays of seeds that once failed: fresh runs long enough to reach rare states.
hunt_seconds="${CORVATEK_HUNT_SECONDS:-30}"
bash scripts/hunt.sh build-tests "$hunt_seconds" 4242 4243
# The Qt-free core and corvatek-cli.exe under Wine, compared byte for byte with this build.
bash scripts/test_windows.sh build-tests

# -O1: the sanitizers' own advice, several times faster than an unoptimised build and as thorough.
# -g1: line tables are all a sanitizer's report needs; full debug information doubles the compile
# time of a test file.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DCORVATEK_BUILD_TESTS=ON \
    -DCORVATEK_SANITIZE=ON -DCORVATEK_WERROR=ON
cmake --build build-sanitize --parallel "$jobs"
(cd build-sanitize && ctest --output-on-failure --no-tests=error --parallel "$jobs" --timeout 600 -LE "cluster|scripts")
bash scripts/hunt.sh build-sanitize "$hunt_seconds" 7 8

# Long enough to catch a reader that breaks on the seeds or their near neighbours.
CORVATEK_FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "${CORVATEK_FUZZ_SECONDS:-10}"
