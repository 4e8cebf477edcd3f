#!/usr/bin/env bash
# A walk-forward test as a Slurm job array, one task a shard, then merge.sbatch once all have ended:
#
#   job=$(sbatch --parsable --array=1-32 --cpus-per-task=2 scripts/cluster/shards.sbatch \
#         DIR [backtest options...] PRICE-FILE)
#   sbatch --dependency=afterok:$job scripts/cluster/merge.sbatch DIR STEPS.csv
#
# Task I of N writes DIR/shard-I.csv. The array must be 1-N (a "%" limit is fine); to run some
# shards again, name N: CORVATEK_SHARDS=32 sbatch --array=3,17 ... CORVATEK_CLI names the program
# (default: corvatek-cli on the PATH). Relative paths are from the folder sbatch ran in.
#SBATCH --job-name=corvatek-shards
set -euo pipefail

if [ $# -lt 2 ] || [ -z "${SLURM_ARRAY_TASK_ID:-}" ]; then
    echo "usage: sbatch --array=1-N shards.sbatch DIR [backtest options...] PRICE-FILE" >&2
    exit 2
fi
dir=$1
shift
mkdir -p "$dir"
shard=$SLURM_ARRAY_TASK_ID/${CORVATEK_SHARDS:-$SLURM_ARRAY_TASK_COUNT}
# A shard's own report is of its share only; the merge writes the whole test's.
"${CORVATEK_CLI:-corvatek-cli}" backtest "$@" --jobs "${SLURM_CPUS_PER_TASK:-1}" --shard "$shard" \
    --export-csv "$dir/shard-$SLURM_ARRAY_TASK_ID.csv" >/dev/null
