#!/usr/bin/env bash
# A walk-forward test of corvatek-cli run as N shards through GNU parallel, on this machine or on
# the hosts of a list over ssh, then merged: the report and the steps file are byte for byte those
# of one whole run.
#
#   scripts/backtest_shards.sh [--hosts FILE] N STEPS.csv [backtest options...] PRICE-FILE
#
# Runs as many shards at a time as the machine has cores (CORVATEK_SHARD_JOBS sets another number),
# each on one core; CORVATEK_CLI names the program (default: corvatek-cli on the PATH).
#
# --hosts FILE: GNU parallel's list of ssh logins (scripts/cluster/hosts_example.txt), each reached
# without a password; "2/host" runs two shards there at a time. Every host needs rsync and the
# program at the same path (CORVATEK_CLI: absolute, or a name on the hosts' PATH), and any other
# file the options name. The price file goes out to each shard's own folder under
# ~/.parallel/tmp and the steps come back; both are removed there. A price file named by an absolute
# path or through ".." arrives under its base name, and the report names it so.
set -euo pipefail

usage() {
    echo "usage: $0 [--hosts FILE] N STEPS.csv [backtest options...] PRICE-FILE   (N: the number of shards, 1 or more)" >&2
    exit 2
}
hosts=""
if [ "${1:-}" = --hosts ]; then
    [ $# -ge 2 ] || usage
    if ! [ -f "$2" ] || ! [ -r "$2" ]; then
        echo "$0: cannot read the hosts file $2" >&2
        exit 2
    fi
    hosts=$(realpath "$2")
    shift 2
fi
if [ $# -lt 3 ] || ! [[ $1 =~ ^[1-9][0-9]*$ ]]; then
    usage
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
# shellcheck disable=SC2016 # the shard's bash expands them
run='mapfile -d "" -t words <"$1/.corvatek-arguments" &&
     exec "${words[0]}" backtest "${words[@]:1}" --jobs 1 --shard "$2/$3" --export-csv "$1/shard-$2.csv"'
# A shard's own report is of its share only; the merge writes the whole test's.
if [ -z "$hosts" ]; then
    printf '%s\0' "$cli" "$@" >"$work/.corvatek-arguments"
    seq 1 "$shards" | parallel --will-cite --halt now,fail=1 -j "${CORVATEK_SHARD_JOBS:-$(nproc)}" -q \
        bash -c "$run" shard "$work" {} "$shards" >/dev/null
else
    prices=${!#}
    if ! [ -f "$prices" ]; then
        echo "$0: no price file $prices" >&2
        exit 1
    fi
    # Each shard gets a folder of its own (--workdir ...) and the price file inside it, whatever its
    # path here: a file sent to its own path could be the original on a shared disk, which --cleanup
    # would then delete. "/./" marks where the path on the host begins.
    if [[ $prices == /* || /$prices/ == */../* ]]; then
        remote=$(basename "$prices")
        send=$(cd "$(dirname "$prices")" && pwd)/./$remote
    else
        remote=$prices
        send=$PWD/./$prices
    fi
    printf '%s\0' "$cli" "${@:1:$#-1}" "$remote" >"$work/.corvatek-arguments"
    # The paths travel as parallel's arguments, never in its templates, where {} would be its own;
    # rsync -L sends the file a symbolic link names, not the link.
    (cd "$work" && parallel --will-cite --halt now,fail=1 --sshloginfile "$hosts" --workdir ... \
        --rsync-opts -rLDzR --transferfile '{2}' --transferfile '{3}' --return 'shard-{1}.csv' --cleanup -q \
        bash -c "$run" shard . '{1}' "$shards" \
        ::: $(seq 1 "$shards") ::: "$work/./.corvatek-arguments" ::: "$send") >/dev/null
fi
"$cli" merge --export-csv "$steps" "$work"/shard-*.csv
