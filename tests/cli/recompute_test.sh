#!/usr/bin/env bash
# A report and its steps file agree with a recomputation from the README's rules alone, on a
# history whose closes touch levels exactly.
#   recompute_test.sh CORVATEK-CLI RECOMPUTE.py
set -euo pipefail
cli=$1
check=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# Three decimals, a walk in steps of 5 points: closes land exactly on levels 15 and 20 points away.
awk 'BEGIN { x = 105500; r = 7; for (i = 0; i < 200; i++) {
    r = (r * 1103515245 + 12345) % 2147483648; x += 5 * (int(r / 65536) % 7 - 3)
    printf "2022.09.29,13:%02d,1,1,1,%d.%03d,10\n", i % 60, x / 1000, x % 1000 } }' >history.csv
"$cli" backtest --seed 3 --decimals 3 --stop-loss 15 --take-profit 20 --horizon 6 --step 3 --jobs 2 \
    --json --export-csv steps.csv history.csv >report.json
python3 "$check" history.csv steps.csv report.json
