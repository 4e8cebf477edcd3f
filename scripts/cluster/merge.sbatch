#!/usr/bin/env bash
# The report and steps file of a test run by shards.sbatch, once every shard has ended:
#
#   sbatch --dependency=afterok:$job --output=report.txt scripts/cluster/merge.sbatch DIR STEPS.csv \
#       [--format F]
#
# The report goes to the job's output. CORVATEK_CLI names the program (default: corvatek-cli).
#SBATCH --job-name=corvatek-merge
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: sbatch --dependency=afterok:JOB merge.sbatch DIR STEPS.csv [--format F]" >&2
    exit 2
fi
dir=$1
steps=$2
shift 2
exec "${CORVATEK_CLI:-corvatek-cli}" merge "$@" --export-csv "$steps" "$dir"/shard-*.csv
