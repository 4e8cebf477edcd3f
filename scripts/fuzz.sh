#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for the given number of seconds (default 60). A crashing input is copied to
# fuzz/regressions/<target>/, where the ordinary test suite replays it from then on.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: scripts/fuzz.sh [seconds] [target...]  (seconds: a whole number above 0)" >&2
    exit 2
fi
shift || true
CORVATEK_FUZZ=1 bash scripts/setup.sh

build=build-fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    mapfile -t targets < <(sed -n 's/^ *\(fuzz_[a-z_]*\):.*/\1/p' fuzz/CMakeLists.txt)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVATEK_BUILD_TESTS=OFF \
    -DCORVATEK_FUZZ=ON -DCORVATEK_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# CORVATEK_FUZZ_JOBS targets run side by side (default one at a time, which keeps the figures
# comparable between targets).
parallel="${CORVATEK_FUZZ_JOBS:-1}"
printf '%-18s %8s %14s %10s %8s\n' target seconds executions "per second" "rss MB" >"$build/fuzz-summary.txt"

run_target() {
    local t="$1"
    local work="$build/corpus/$t"
    local artifacts="$build/artifacts/$t"
    local log="$build/$t.log"
    local status=ok
    # Only what this run finds is copied to the regressions.
    rm -rf "$artifacts"
    mkdir -p "$work" "$artifacts"
    local start
    start=$(date +%s)
    # The saved crashes go first, so a fault that is back shows at once.
    local regressions=()
    [ -d "fuzz/regressions/$t" ] && regressions=("fuzz/regressions/$t")
    if ! "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t" "${regressions[@]}" >"$log" 2>&1; then
        status=FAILED
        mkdir -p "fuzz/regressions/$t"
        for found in "$artifacts"/*; do
            [ -f "$found" ] && cp "$found" "fuzz/regressions/$t/" && echo "$t: saved $(basename "$found") to fuzz/regressions/$t/"
        done
        tail -n 40 "$log"
    fi
    local elapsed=$(($(date +%s) - start))
    local runs rss
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n1)
    printf '%-18s %8s %14s %10s %8s %s\n' "$t" "$elapsed" "${runs:-?}" "$((${runs:-0} / (elapsed > 0 ? elapsed : 1)))" \
        "${rss:-?}" "$status" | tee -a "$build/fuzz-summary.txt"
    [ "$status" = ok ]
}

failed=0
pids=()
for t in "${targets[@]}"; do
    if [ "$parallel" -gt 1 ]; then
        while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
            sleep 1
        done
        run_target "$t" &
        pids+=($!)
    else
        run_target "$t" || failed=1
    fi
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
echo "Summary in $build/fuzz-summary.txt"
if [ "$failed" -ne 0 ]; then
    echo "Fuzzing failed: see FAILED above" >&2
    exit 1
fi
