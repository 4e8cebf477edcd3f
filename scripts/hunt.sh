#!/usr/bin/env bash
# Hunts with the random-action test: each seed runs for a fixed time, as many at once as there are
# cores, offscreen. A run that fails prints its seed, step and last actions; the script then fails.
#   scripts/hunt.sh <build folder> <seconds> <seed>...
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seconds="$2"
shift 2
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false"
logs="$build/hunt"
mkdir -p "$logs"
declare -A runs=()
failed=0
finish() {  # seed pid
    if wait "$2"; then
        tail -n 1 "$logs/$1.log"
    else
        echo "hunt: seed $1 failed in $build:" >&2
        grep -v "^QStandardPaths" "$logs/$1.log" >&2 || true
        failed=1
    fi
}
for seed in "$@"; do
    while [ "${#runs[@]}" -ge "$(nproc)" ]; do
        first="${!runs[*]}"
        first="${first%% *}"
        finish "$first" "${runs[$first]}"
        unset "runs[$first]"
    done
    "$build/tests/monkey/test_monkey" --seconds "$seconds" --seed "$seed" >"$logs/$seed.log" 2>&1 &
    runs[$seed]=$!
done
for seed in "${!runs[@]}"; do
    finish "$seed" "${runs[$seed]}"
done
exit "$failed"
