#!/usr/bin/env bash
# Checks of the source that need no test run: no folder includes a layer above it, every file is
# formatted as .clang-format says, and clang-tidy's checks in .clang-tidy find nothing.
#   scripts/check_source.sh [build folder with compile_commands.json, default build-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-tests}"

python3 scripts/check_layers.py

mapfile -t sources < <(find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
clang-format --dry-run --Werror "${sources[@]}"
echo "format: ${#sources[@]} files as .clang-format says"

# The compile commands are GCC's; clang-tidy does not know a few of its warning options.
here="$(pwd -P)"
files=$(grep -cE "\"file\": \"$here/(src|fuzz)/" "$build/compile_commands.json" || true)
if [ "${files:-0}" -eq 0 ]; then
    echo "clang-tidy: no file of src/ or fuzz/ in $build/compile_commands.json" >&2
    exit 1
fi
if ! run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Wno-unknown-warning-option "$here/(src|fuzz)/" \
    >"$build/clang-tidy.log" 2>&1; then
    sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E "(warning|error):" | sort -u || tail -n 30 "$build/clang-tidy.log"
    echo "clang-tidy found the faults above" >&2
    exit 1
fi
echo "clang-tidy: $files files, clean"
