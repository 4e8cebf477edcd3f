#!/usr/bin/env bash
# A walk-forward test of corvatek-cli run as N shards through GNU parallel on this machine, then
# merged: the report and the steps file are byte for byte those of one whole run.
#
#   scripts/backtest_shards.sh N STEPS.csv [backtest options...] PRICE-FILE
#
# Runs as many shards at a time as the machine has cores (CORVATEK_SHARD_JOBS sets another number),
# each on one core; CORVATEK_CLI names the program (default: corvatek-cli on the PATH).
set -euo pipefail

if [ $# -lt 3 ]; then
    echo "usage: $0 N STEPS.csv [backtest options...] PRICE-FILE" >&2
    exit 2
fi
shards=$1
steps=$2
shift 2
cli=${CORVATEK_CLI:-corvatek-cli}
command -v parallel >/dev/null || { echo "$0: GNU parallel is missing (Debian package 'parallel')" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A shard's own report is of its share only; the merge writes the whole test's.
seq 1 "$shards" | parallel --will-cite --halt now,fail=1 -j "${CORVATEK_SHARD_JOBS:-$(nproc)}" -q \
    "$cli" backtest --jobs 1 --shard "{}/$shards" --export-csv "$work/shard-{}.csv" "$@" >/dev/null
"$cli" merge --export-csv "$steps" "$work"/shard-*.csv
