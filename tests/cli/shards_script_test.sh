#!/usr/bin/env bash
# scripts/backtest_shards.sh gives the report and steps file of one whole run.
#   shards_script_test.sh CORVATEK-CLI SCRIPT
set -euo pipefail
cli=$1
script=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq 0 66); do
    printf '2008.01.02,10:00,1,1,1,1.%04d,100\n' $((3000 + (i * 37) % 23 * 3 + i))
done >"history {1}.csv"
options=(--seed 9 --time-frame "1 Hour" --horizon 12)
"$cli" backtest "${options[@]}" --export-csv whole.csv "history {1}.csv" >whole.txt
CORVATEK_CLI=$cli "$script" 4 merged.csv "${options[@]}" "history {1}.csv" >merged.txt
cmp whole.txt merged.txt
cmp whole.csv merged.csv
grep -q ": 5 steps" merged.txt
# A failing shard fails the script.
if CORVATEK_CLI=$cli "$script" 2 broken.csv --horizon 0 "history {1}.csv" 2>/dev/null; then
    echo "a failing shard passed" >&2
    exit 1
fi
test ! -e broken.csv
# N must be a number of shards.
if CORVATEK_CLI=$cli "$script" 0 none.csv "history {1}.csv" 2>/dev/null; then
    echo "0 shards passed" >&2
    exit 1
fi
echo "shards merged into the whole test"
