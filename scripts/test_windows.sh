#!/usr/bin/env bash
# Tests the Windows build under Wine, headless: the Qt-free tests, then corvatek-cli.exe against the
# Linux build on real price files (the same bytes for the same file, options and seed; CR LF files;
# a file name beyond ASCII), and kills of a program that saves in a loop (every kill must leave one
# whole file). Builds with scripts/build_windows.sh first.
#   scripts/test_windows.sh <Linux build folder> [price files folder]
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
linux="$(cd "$1" && pwd)"
prices="$(cd "${2:-../shared/data/prices}" 2>/dev/null && pwd || true)"
bash scripts/build_windows.sh
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/wine"
run="$root/scripts/wine_run.sh"
"$run" wineboot --init >/dev/null 2>&1 || true

echo "== Qt-free tests under Wine"
(cd build-windows && ctest --output-on-failure --no-tests=error --timeout 600)

echo "== corvatek-cli.exe against the Linux build"
win_cli="$root/build-windows/src/cli/corvatek-cli.exe"
linux_cli="$linux/src/cli/corvatek-cli"
failed=0
# Both run in the same folder on the same relative names, so their reports name the files alike.
same() {  # what, arguments...
    local what="$1"
    shift
    (cd "$work/files" && "$linux_cli" "$@" >"$work/linux.out" 2>&1) || true
    (cd "$work/files" && "$run" "$win_cli" "$@" >"$work/windows.out" 2>&1) || true
    if cmp -s "$work/linux.out" "$work/windows.out"; then
        echo "same bytes: $what ($(wc -c <"$work/linux.out") bytes)"
    else
        echo "DIFFERENT: $what" >&2
        diff "$work/linux.out" "$work/windows.out" | head -20 >&2 || true
        failed=1
    fi
}
mkdir -p "$work/files"
files=()
if [ -n "$prices" ]; then
    while IFS= read -r -d '' f; do
        name="$(basename "$(dirname "$f")")_$(basename "$f")"
        cp "$f" "$work/files/$name"
        files+=("$name")
    done < <(find "$prices" -type f \( -name '*.csv' -o -name '*.txt' -o -name '*.xml' \) -print0 | sort -z)
else
    echo "no price files at ${2:-../shared/data/prices}: a generated one stands in"
    awk 'BEGIN { for (i = 0; i < 400; i++) printf "2020.01.%02d,00:00,1,1,1,%.4f,10\n", i % 28 + 1, 1.2 + 0.01 * sin(i / 7) }' \
        >"$work/files/generated.csv"
    files+=(generated.csv)
fi
for name in "${files[@]}"; do
    same "signal --format json --seed 7 $name" signal --format json --seed 7 --column 5 "$name"
done
first="${files[0]}"
# CR LF line ends, and a name with characters beyond ASCII.
sed 's/$/\r/' "$work/files/$first" >"$work/files/crlf.csv"
cp "$work/files/$first" "$work/files/Kurs_März_€.csv"
same "signal --csv on CR LF lines" signal --csv --seed 3 --column 5 crlf.csv
same "signal on Kurs_März_€.csv" signal --seed 3 --column 5 "Kurs_März_€.csv"
history="$(ls -S "$work/files" | grep -i 'EURUSD60\|generated' | head -n 1)"
same "backtest --json on $history" backtest --json --seed 2 --step 60 --horizon 12 --column 5 \
    --export-csv steps.csv "$history"
mv "$work/files/steps.csv" "$work/linux-steps.csv" 2>/dev/null || true
(cd "$work/files" && "$run" "$win_cli" backtest --seed 2 --step 60 --horizon 12 --column 5 \
    --export-csv steps.csv "$history" >/dev/null 2>&1) || true
(cd "$work/files" && "$linux_cli" backtest --seed 2 --step 60 --horizon 12 --column 5 \
    --export-csv linux-steps.csv "$history" >/dev/null 2>&1) || true
if cmp -s "$work/files/steps.csv" "$work/files/linux-steps.csv"; then
    echo "same bytes: the steps file of $history ($(wc -l <"$work/files/steps.csv") lines)"
else
    echo "DIFFERENT: the steps file of $history" >&2
    failed=1
fi

echo "== kills during a save under Wine"
writer="$root/build-windows/tests/kill/kill_writer.exe"
mkdir -p "$work/kill"
kills=0
whole=0
midwrite=0
for k in $(seq 1 "${CORVATEK_WINDOWS_KILLS:-12}"); do
    first_version=$((k * 1000000))
    : >"$work/ready"
    "$run" "$writer" calc "$work/kill" "$first_version" 1 >"$work/ready" 2>/dev/null &
    pid=$!
    for _ in $(seq 1 200); do
        [ -s "$work/ready" ] && break
        sleep 0.05
    done
    sleep "0.00$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kills=$((kills + 1))
    if ls "$work/kill" | grep -q '\.tmp'; then
        midwrite=$((midwrite + 1))
    fi
    if "$linux/tests/kill/kill_writer" check "$work/kill" "$first_version"; then
        whole=$((whole + 1))
    else
        echo "after kill $k the calculation file is not one whole version" >&2
        failed=1
    fi
done
echo "$kills kills, $whole files whole, $midwrite left a save's temporary file behind"
"$run" wineserver -k >/dev/null 2>&1 || true
exit "$failed"
