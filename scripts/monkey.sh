#!/usr/bin/env bash
# Runs the random-action test of the whole program for a while, offscreen, from one seed:
#   ./scripts/monkey.sh [seconds] [seed]
# (default 60 s and a seed from the clock). CORVATEK_MONKEY_BUILD picks the build folder
# (default build-tests; build-sanitize runs it under the sanitizers). A failing run prints its
# seed, the step and the actions that led there, and the line for tests/monkey/regressions.txt,
# whose seeds the ordinary tests replay.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
seed="${2:-$(( $(date +%s) % 1000000 ))}"
build="${CORVATEK_MONKEY_BUILD:-build-tests}"
case "$seconds" in
    '' | *[!0-9]*) echo "monkey.sh: seconds must be a whole number, not '$seconds'" >&2; exit 2 ;;
esac
if [ ! -d "$build" ]; then
    CORVATEK_TEST_TOOLS=1 bash scripts/setup.sh
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVATEK_BUILD_TESTS=ON
fi
cmake --build "$build" --target test_monkey
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false"
exec "$build/tests/monkey/test_monkey" --seconds "$seconds" --seed "$seed"
