#!/usr/bin/env bash
# A walk-forward test of corvatek-cli run as N shards through GNU parallel on this machine, then
# merged: the report and the steps file are byte for byte those of one whole run.
#
#   scripts/backtest_shards.sh N STEPS.csv [backtest options...] PRICE-FILE
#
# Runs as many shards at a time as the machine has cores (CORVATEK_SHARD_JOBS sets another number),
# each on one core; CORVATEK_CLI names the program (default: corvatek-cli on the PATH).
set -euo pipefail

if [ $# -lt 3 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 N STEPS.csv [backtest options...] PRICE-FILE   (N: the number of shards, 1 or more)" >&2
    exit 2
fi
shards=$1
steps=$2
shift 2
cli=${CORVATEK_CLI:-corvatek-cli}
if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
    echo "$0: GNU parallel is missing (Debian package 'parallel')" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The user's words reach each shard through a file, so that parallel reads none of them as its own
# ({} in a file name); the shard's own options come after them and so take precedence.
printf '%s\0' "$@" >"$work/arguments"
# A shard's own report is of its share only; the merge writes the whole test's.
seq 1 "$shards" | parallel --will-cite --halt now,fail=1 -j "${CORVATEK_SHARD_JOBS:-$(nproc)}" -q \
    bash -c 'mapfile -d "" -t words <"$1/arguments" &&
             exec "$2" backtest "${words[@]}" --jobs 1 --shard "$3/$4" --export-csv "$1/shard-$3.csv"' \
    shard "$work" "$cli" {} "$shards" >/dev/null
"$cli" merge --export-csv "$steps" "$work"/shard-*.csv
