#!/usr/bin/env bash
# Runs a file of shell commands, one a line, as a Slurm job array: task K runs line K with bash.
#
#   sbatch --array=1-$(wc -l <jobs.txt) scripts/cluster/jobs.sbatch jobs.txt
#
# A task fails with its command, and when line K is missing or blank. Relative paths in the lines
# are from the folder sbatch ran in (corvatek-cli grid's lines go to their own folder first).
#SBATCH --job-name=corvatek-jobs
set -euo pipefail

if [ $# -ne 1 ] || ! [[ ${SLURM_ARRAY_TASK_ID:-} =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: sbatch --array=1-N jobs.sbatch JOBS-FILE" >&2
    exit 2
fi
mapfile -t -s $((SLURM_ARRAY_TASK_ID - 1)) -n 1 line <"$1"
job=${line[0]:-}
if [ -z "${job//[[:space:]]/}" ]; then
    echo "jobs.sbatch: $1 has no command on line $SLURM_ARRAY_TASK_ID" >&2
    exit 1
fi
exec bash -c "$job"
