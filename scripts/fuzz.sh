#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# and runs each for the given number of seconds (default 60). A crashing input is copied to
# fuzz/regressions/<target>/, where the ordinary test suite replays it from then on.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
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
failed=()
printf '%-18s %8s %14s %10s %8s\n' target seconds executions "per second" "rss MB" >"$build/fuzz-summary.txt"
for t in "${targets[@]}"; do
    work="$build/corpus/$t"
    artifacts="$build/artifacts/$t"
    mkdir -p "$work" "$artifacts"
    log="$build/$t.log"
    start=$(date +%s)
    # The saved crashes go first, so a fault that is back shows at once.
    if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t" \
        $( [ -d "fuzz/regressions/$t" ] && echo "fuzz/regressions/$t" ) >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$t")
        mkdir -p "fuzz/regressions/$t"
        for found in "$artifacts"/*; do
            [ -f "$found" ] && cp "$found" "fuzz/regressions/$t/" && echo "$t: saved $(basename "$found") to fuzz/regressions/$t/"
        done
        tail -n 40 "$log"
    fi
    elapsed=$(($(date +%s) - start))
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log" | tail -n1)
    rate=$(( ${runs:-0} / (elapsed > 0 ? elapsed : 1) ))
    printf '%-18s %8s %14s %10s %8s %s\n' "$t" "$elapsed" "${runs:-?}" "$rate" "${rss:-?}" "$status" | tee -a "$build/fuzz-summary.txt"
done
echo "Summary in $build/fuzz-summary.txt"
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing failed: ${failed[*]}" >&2
    exit 1
fi
