#!/usr/bin/env bash
# The Slurm scripts of scripts/cluster on a one-node Slurm of this machine: a walk-forward test as a
# job array of shards and its dependent merge gives the report and steps file of one whole run, and
# a grid of three files and four settings in eight shards each, run from its file of jobs, gives
# the table of the same grid run by a plain loop, byte for byte.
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

# Blanks and braces in the names, to see them reach every job whole.
history="EURUSD 60 {1}.csv"
grid_files=("$history" "CADJPY 1.csv" "EURUSD 1440.csv")
real=()
for name in EURUSD60.csv CADJPY1.csv EURUSD1440.csv; do
    real+=("$(compgen -G "$prices/mt4/*/$name" | head -n 1 || true)")
done
if [ -n "${real[0]}" ] && [ -n "${real[1]}" ] && [ -n "${real[2]}" ]; then
    for k in 0 1 2; do
        ln -s "${real[$k]}" "${grid_files[$k]}"
    done
    # About 150 steps; 20 to 57 steps a file in the grid.
    options=(--seed 1 --time-frame "1 Hour" --step 25)
    grid_step=100
else
    echo "no EURUSD60.csv, CADJPY1.csv and EURUSD1440.csv under $prices/mt4: generated histories instead" >&2
    for k in 0 1 2; do
        for i in $(seq 0 399); do
            printf '2008.01.02,10:00,1,1,1,1.%04d,100\n' $((3000 + (i * 37 + k) % 23 * 3 + i % 97))
        done >"${grid_files[$k]}"
    done
    options=(--seed 9 --time-frame "1 Hour" --horizon 12 --step 3)
    grid_step=10
fi
export CORVATEK_CLI=$cli
# Pips are the last decimal: 150 is 15 of a trader's pips on these 5- and 3-decimal prices.
grid=(grid --stop-loss "150,300" --take-profit "200,400" --shards 8 --step "$grid_step" --seed 1)

shards=$(sbatch --parsable --array=1-8 --output="shard-%a.out" \
    "$root/scripts/cluster/shards.sbatch" shards "${options[@]}" "$history")
merge=$(sbatch --parsable --dependency="afterok:$shards" --output=merged.txt --error=merge.err \
    "$root/scripts/cluster/merge.sbatch" shards merged.csv)
# The grid's jobs in two arrays, as a file longer than a cluster's largest array goes; the second
# has one task more than lines, which has no line and must fail.
"$cli" "${grid[@]}" --steps-folder slurm-grid "${grid_files[@]}" >jobs.txt
lines=$(wc -l <jobs.txt)
first=$((lines / 2))
jobs=$(sbatch --parsable --array=1-$first --output="jobs-%a.out" "$root/scripts/cluster/jobs.sbatch" jobs.txt)
jobs2=$(sbatch --parsable --array=1-$((lines - first + 1)) --output="jobs2-%a.out" \
    "$root/scripts/cluster/jobs.sbatch" jobs.txt "$first")

"$cli" backtest "${options[@]}" --export-csv whole.csv "$history" >whole.txt
"$cli" "${grid[@]}" --steps-folder loop-grid "${grid_files[@]}" >loop-jobs.txt
while IFS= read -r line; do
    bash -c "$line" </dev/null
done <loop-jobs.txt

# JobState of each job or array task, "ID STATE" a line.
states() {
    scontrol -o show job "$1" | sed -E 's/^JobId=([0-9]+) (.*ArrayTaskId=([0-9]+) )?.*JobState=([A-Z_]+) .*/\1 \3 \4/'
}
explain() {
    echo "$1" >&2
    squeue >&2 || true
    for job in "$shards" "$merge" "$jobs" "$jobs2"; do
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

ended=$(states "$jobs" | cut -d' ' -f2-)
ended2=$(states "$jobs2" | cut -d' ' -f2- | sort -n)
if [ "$(grep -c ' COMPLETED$' <<<"$ended")" != "$first" ] ||
    [ "$(grep -c ' COMPLETED$' <<<"$ended2")" != "$((lines - first))" ] ||
    [ "$(tail -n 1 <<<"$ended2")" != "$((lines - first + 1)) FAILED" ]; then
    explain "the jobs file's tasks did not end as expected (all $lines lines done, the task after them failed)"
fi
if ! cmp whole.txt merged.txt || ! cmp whole.csv merged.csv; then
    explain "the shards' merge differs from the whole run"
fi
"$cli" merge slurm-grid/*.csv >slurm-grid.txt
"$cli" merge loop-grid/*.csv >loop-grid.txt
if ! cmp slurm-grid.txt loop-grid.txt; then
    diff slurm-grid.txt loop-grid.txt >&2 || true
    exit 1
fi
grep -q "^Grid of 12 walk-forward tests on 3 price files" slurm-grid.txt
echo "Slurm: $(grep -o '[0-9]* steps' merged.txt) in 8 shards as one run; a grid of $lines jobs as a plain loop:"
cat slurm-grid.txt
