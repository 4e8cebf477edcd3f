#!/usr/bin/env bash
# The Slurm scripts of scripts/cluster on a one-node Slurm of this machine: a walk-forward test as a
# job array of shards and its dependent merge, and as a file of jobs, gives the report and steps
# file of one whole run.
#   slurm_test.sh CORVATEK-CLI [PRICES-DIR]   (default: the shared price files beside the project)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
cli=$(realpath "$1")
prices=${2:-$root/../shared/data/prices}
# shellcheck source=tests/cluster/local_slurm.sh
. "$here/local_slurm.sh"

work=$(mktemp -d)
trap 'stop_local_slurm; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
cd "$work"
status=0
start_local_slurm "$work" || status=$?
if [ $status -ne 0 ]; then
    exit $status
fi

# Blanks and braces in the name, to see it reach every job whole.
history="EURUSD 60 {1}.csv"
real=$(compgen -G "$prices/mt4/*/EURUSD60.csv" | head -n 1 || true)
if [ -n "$real" ]; then
    ln -s "$real" "$history"
    # About 150 steps.
    options=(--seed 1 --time-frame "1 Hour" --step 25)
else
    echo "no EURUSD60.csv under $prices/mt4: a generated history instead" >&2
    for i in $(seq 0 399); do
        printf '2008.01.02,10:00,1,1,1,1.%04d,100\n' $((3000 + (i * 37) % 23 * 3 + i % 97))
    done >"$history"
    options=(--seed 9 --time-frame "1 Hour" --horizon 12 --step 3)
fi
export CORVATEK_CLI=$cli

shards=$(sbatch --parsable --array=1-8 --output="shard-%a.out" \
    "$root/scripts/cluster/shards.sbatch" shards "${options[@]}" "$history")
merge=$(sbatch --parsable --dependency="afterok:$shards" --output=merged.txt --error=merge.err \
    "$root/scripts/cluster/merge.sbatch" shards merged.csv)
# A file of three shards' commands, as the shell reads them; task 4 has no line and must fail.
for i in 1 2 3; do
    line="${cli@Q} backtest"
    for word in "${options[@]}"; do
        line+=" ${word@Q}"
    done
    echo "$line --jobs 1 --shard $i/3 --export-csv grid/$i.csv ${history@Q} >/dev/null"
done >jobs.txt
mkdir grid
jobs=$(sbatch --parsable --array=1-4 --output="jobs-%a.out" "$root/scripts/cluster/jobs.sbatch" jobs.txt)

"$cli" backtest "${options[@]}" --export-csv whole.csv "$history" >whole.txt

# JobState of each job or array task, "ID STATE" a line.
states() {
    scontrol -o show job "$1" | sed -E 's/^JobId=([0-9]+) (.*ArrayTaskId=([0-9]+) )?.*JobState=([A-Z_]+) .*/\1 \3 \4/'
}
explain() {
    echo "$1" >&2
    squeue >&2 || true
    for job in "$shards" "$merge" "$jobs"; do
        states "$job" >&2 || true
    done
    tail -n 5 ./*.out ./*.err >&2 || true
    local_slurm_logs
    exit 1
}
deadline=$((SECONDS + 120))
while [ -n "$(squeue -h -o %i)" ]; do
    if [ $SECONDS -ge $deadline ]; then
        explain "the jobs did not end within 120 s"
    fi
    sleep 0.5
done

if [ "$(states "$jobs" | cut -d' ' -f2- | sort -n)" != $'1 COMPLETED\n2 COMPLETED\n3 COMPLETED\n4 FAILED' ]; then
    explain "the jobs file's tasks did not end as expected (the fourth has no line and must fail)"
fi
if ! cmp whole.txt merged.txt || ! cmp whole.csv merged.csv; then
    explain "the shards' merge differs from the whole run"
fi
"$cli" merge --export-csv grid.csv grid/*.csv >grid.txt
cmp whole.txt grid.txt
cmp whole.csv grid.csv
echo "Slurm: $(grep -o '[0-9]* steps' merged.txt) in 8 shards and in a file of 3 jobs, as one run"
