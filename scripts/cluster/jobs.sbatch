#!/usr/bin/env bash
# Runs a file of shell commands, one a line, as a Slurm job array: task K runs line SKIP+K with bash
# (SKIP 0 unless given).
#
#   sbatch --array=1-$(wc -l <jobs.txt) scripts/cluster/jobs.sbatch jobs.txt
#
# A cluster takes arrays of at most MaxArraySize - 1 tasks (1000 by default): a longer file goes in
# arrays of 1000 lines, the second one "jobs.txt 1000", the third "jobs.txt 2000" and so on.
# A task fails with its command, and when its line is missing or blank. Relative paths in the lines
# are from the folder sbatch ran in (corvatek-cli grid's lines go to their own folder first).
#SBATCH --job-name=corvatek-jobs
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ] || ! [[ ${2:-0} =~ ^(0|[1-9][0-9]{0,8})$ ]] ||
    ! [[ ${SLURM_ARRAY_TASK_ID:-} =~ ^[1-9][0-9]{0,8}$ ]]; then
    echo "usage: sbatch --array=1-N jobs.sbatch JOBS-FILE [SKIP]" >&2
    exit 2
fi
number=$((${2:-0} + SLURM_ARRAY_TASK_ID))
mapfile -t -s $((number - 1)) -n 1 line <"$1"
job=${line[0]:-}
if [ -z "${job//[[:space:]]/}" ]; then
    echo "jobs.sbatch: $1 has no command on line $number" >&2
    exit 1
fi
exec bash -c "$job"
