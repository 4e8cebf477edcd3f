# shellcheck shell=bash
# A one-node Slurm cluster of this machine for the tests, everything of it under one folder:
# munged with its own key and socket, slurmctld and slurmd on free ports. Another Slurm or munge of
# the machine is left alone: the daemons are stopped by their process ids, never by name.
#
#   . tests/cluster/local_slurm.sh
#   start_local_slurm WORKDIR || exit   # 0: up, SLURM_CONF exported; 77: cannot run here (the
#                                       # reason on stderr); other: failed to start (logs on stderr)
#                                       # (call it in the test's shell, not in a subshell: the
#                                       # daemons are its children)
#   sbatch ...                          # the cluster's one partition is the default
#   stop_local_slurm                    # cancels the jobs left, stops the daemons; call it from an
#                                       # EXIT trap (it is harmless twice or with nothing started)
#
# WORKDIR must exist; the cluster's files go in WORKDIR/slurm, and WORKDIR becomes searchable by all
# (munged wants every folder above its socket so). Runs as root: slurmd starts jobs as the user that
# submitted them. The node offers four CPUs for each of this machine's cores.

local_slurm_pids=()

# The first port from $1 on that nothing on this machine answers.
local_slurm_free_port() {
    local port=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

# The last lines of the daemons' logs, on stderr.
local_slurm_logs() {
    local log
    for log in "$local_slurm_dir"/*.log; do
        if [ -s "$log" ]; then
            echo "--- $log"
            tail -n 20 "$log"
        fi
    done >&2
}

start_local_slurm() {
    local program
    for program in munged mungekey slurmctld slurmd sbatch squeue scontrol scancel sinfo; do
        if ! command -v "$program" >/dev/null; then
            echo "SKIPPED: $program is missing (Debian packages slurm-wlm and munge)" >&2
            return 77
        fi
    done
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: a Slurm node starts jobs as their users only when run as root" >&2
        return 77
    fi
    local_slurm_dir=$(cd "$1" && pwd)/slurm
    local d=$local_slurm_dir
    # The socket paths must fit a sockaddr_un (108 bytes).
    if [ ${#d} -gt 80 ]; then
        echo "local_slurm: $d is too long a path for the sockets" >&2
        return 1
    fi
    chmod a+x "$1"
    mkdir -m 711 "$d" && mkdir "$d/state" "$d/spool" || return 1
    mungekey --create --keyfile="$d/munge.key" || return 1
    munged --foreground --socket="$d/munge.socket" --key-file="$d/munge.key" \
        --pid-file="$d/munged.pid" --seed-file="$d/munged.seed" 2>"$d/munged.log" &
    local_slurm_pids+=($!)

    local node ctld_port slurmd_port
    node=$(hostname -s)
    ctld_port=$(local_slurm_free_port $((20000 + RANDOM % 20000)))
    slurmd_port=$(local_slurm_free_port $((ctld_port + 1)))
    cat >"$d/slurm.conf" <<EOF
ClusterName=corvatek-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$d/munge.socket
StateSaveLocation=$d/state
SlurmdSpoolDir=$d/spool
SlurmctldPidFile=$d/slurmctld.pid
SlurmdPidFile=$d/slurmd.pid
SlurmctldLogFile=$d/slurmctld.log
SlurmdLogFile=$d/slurmd.log
PlugStackConfig=$d/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
MailProg=/bin/true
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SchedulerType=sched/builtin
# A job whose dependency can no longer be met is cancelled rather than left pending.
DependencyParameters=kill_invalid_depend
# A freed CPU takes the next task at once, not some seconds later.
SchedulerParameters=batch_sched_delay=0
ReturnToService=2
# Four job slots a core: a short task spends most of its half second in Slurm's own start and end,
# so two at a time leave the cores idle (96 tasks of nothing: 48 s with 2 slots, 13 s with 8).
SlurmdParameters=config_overrides
NodeName=$node NodeAddr=127.0.0.1 CPUs=$((4 * $(nproc))) State=UNKNOWN
PartitionName=local Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF
    : >"$d/plugstack.conf"
    export SLURM_CONF=$d/slurm.conf

    # munged answers once its socket is there.
    local deadline=$((SECONDS + 30))
    while ! [ -S "$d/munge.socket" ]; do
        if [ $SECONDS -ge $deadline ] || ! kill -0 "${local_slurm_pids[0]}" 2>/dev/null; then
            echo "local_slurm: munged did not start" >&2
            local_slurm_logs
            return 1
        fi
        sleep 0.1
    done
    slurmctld -D -i >/dev/null 2>&1 &
    local_slurm_pids+=($!)
    slurmd -D -N "$node" >/dev/null 2>&1 &
    local_slurm_pids+=($!)

    while [ $SECONDS -lt $deadline ]; do
        if [ "$(sinfo -h -n "$node" -o %t 2>/dev/null)" = idle ]; then
            return 0
        fi
        sleep 0.2
    done
    echo "local_slurm: the node did not come up within 30 s" >&2
    sinfo >&2 || true
    local_slurm_logs
    return 1
}

stop_local_slurm() {
    # Runs in EXIT traps, often under set -e: no step may fail.
    local pid i deadline
    if [ ${#local_slurm_pids[@]} -eq 0 ]; then
        return 0
    fi
    # A job's processes belong to slurmstepd, not to slurmd: end the jobs first. Only this
    # cluster's (its own SLURM_CONF, whatever the caller's), and only while its slurmctld runs.
    if [ ${#local_slurm_pids[@]} -ge 2 ] && kill -0 "${local_slurm_pids[1]}" 2>/dev/null; then
        local conf=$local_slurm_dir/slurm.conf
        SLURM_CONF=$conf scancel --user="$(id -un)" 2>/dev/null || true
        deadline=$((SECONDS + 10))
        while [ $SECONDS -lt $deadline ] && [ -n "$(SLURM_CONF=$conf squeue -h -o %i 2>/dev/null || true)" ]; do
            sleep 0.2
        done
    fi
    # slurmd, slurmctld, then munged, which they need to the end.
    for ((i = ${#local_slurm_pids[@]} - 1; i >= 0; i--)); do
        pid=${local_slurm_pids[i]}
        kill "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    local_slurm_pids=()
    return 0
}
