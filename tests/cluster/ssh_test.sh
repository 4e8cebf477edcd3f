#!/usr/bin/env bash
# scripts/backtest_shards.sh --hosts sends the shards over ssh (to an sshd of this test on
# 127.0.0.1) and gives the report and steps file of one whole run; the hosts keep nothing.
#   ssh_test.sh CORVATEK-CLI SCRIPT [PRICES-DIR]   (default: the shared price files beside the project)
set -euo pipefail
cli=$(realpath "$1")
script=$(realpath "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
prices=${3:-$root/../shared/data/prices}
for program in /usr/sbin/sshd ssh ssh-keygen rsync; do
    if ! command -v "$program" >/dev/null; then
        echo "SKIPPED: $program is missing (Debian packages openssh-server and rsync)" >&2
        exit 77
    fi
done
if ! parallel --version 2>/dev/null | grep -q "GNU parallel"; then
    echo "SKIPPED: GNU parallel is missing (Debian package parallel)" >&2
    exit 77
fi
# sshd refuses to start without its privilege separation folder, which only root may make.
if ! [ -d /run/sshd ] && ! mkdir -m 755 /run/sshd 2>/dev/null; then
    echo "SKIPPED: sshd needs /run/sshd, which cannot be made here" >&2
    exit 77
fi

work=$(mktemp -d)
ssh=$work/ssh
sshd_pid=""
stop() {
    if [ -n "$sshd_pid" ]; then
        ssh -F "$ssh/config" -O exit 127.0.0.1 2>/dev/null || true
        kill "$sshd_pid" 2>/dev/null || true
        wait "$sshd_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP
user=$(id -un)
# The login's home folder is the test's: what the hosts keep shows there, not in the real one.
home=$work/home
mkdir -m 700 "$ssh" "$home"
ssh-keygen -q -t ed25519 -N "" -C host -f "$ssh/host_key"
ssh-keygen -q -t ed25519 -N "" -C user -f "$ssh/user_key"
echo "command=\"cd $home && export HOME=$home && exec \$SHELL -c \\\"\$SSH_ORIGINAL_COMMAND\\\"\" $(cat "$ssh/user_key.pub")" \
    >"$ssh/authorized_keys"

# A port nobody answers on; sshd ends at once when another takes it first, and we try the next.
port=$((20000 + RANDOM % 20000))
for _ in 1 2 3 4 5; do
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    cat >"$ssh/sshd_config" <<EOF
ListenAddress 127.0.0.1
Port $port
HostKey $ssh/host_key
PidFile $ssh/sshd.pid
AuthorizedKeysFile $ssh/authorized_keys
AllowUsers $user
PermitRootLogin prohibit-password
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
PrintMotd no
Subsystem sftp none
# bash reads ~/.bashrc for an ssh command at shell level 1 only: this machine's own, slow here,
# is none of the hosts'.
SetEnv SHLVL=1
EOF
    /usr/sbin/sshd -D -e -f "$ssh/sshd_config" 2>"$ssh/sshd.log" &
    sshd_pid=$!
    for i in $(seq 50); do
        grep -q "Server listening" "$ssh/sshd.log" && break 2
        kill -0 "$sshd_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
    sshd_pid=""
    port=$((port + 1))
done
if [ -z "$sshd_pid" ]; then
    echo "sshd did not start:" >&2
    cat "$ssh/sshd.log" >&2
    exit 1
fi

echo "[127.0.0.1]:$port $(cat "$ssh/host_key.pub")" >"$ssh/known_hosts"
cat >"$ssh/config" <<EOF
Host 127.0.0.1
    Port $port
    IdentityFile $ssh/user_key
    IdentitiesOnly yes
    UserKnownHostsFile $ssh/known_hosts
    GlobalKnownHostsFile /dev/null
    StrictHostKeyChecking yes
    BatchMode yes
    LogLevel ERROR
    # One connection for the many ssh and rsync calls of each shard.
    ControlMaster auto
    ControlPath $ssh/control-%C
    ControlPersist 60
EOF
# Two shards at a time, through the test's ssh settings.
printf '2/ssh -F %s %s@127.0.0.1\n' "$ssh/config" "$user" >"$work/hosts.txt"
if ! ssh -F "$ssh/config" "$user@127.0.0.1" true; then
    echo "ssh to the test's sshd failed:" >&2
    tail -n 20 "$ssh/sshd.log" >&2
    exit 1
fi

cd "$work"
mkdir data
real=$(compgen -G "$prices/mt4/*/EURUSD60.csv" | head -n 1 || true)
if [ -n "$real" ]; then
    # A symbolic link, to see the file itself reach the hosts; about 150 steps.
    ln -s "$real" "data/history {1}.csv"
    options=(--seed 1 --time-frame "1 Hour" --step 25)
else
    echo "no EURUSD60.csv under $prices/mt4: a generated history instead" >&2
    for i in $(seq 0 399); do
        printf '2008.01.02,10:00,1,1,1,1.%04d,100\n' $((3000 + (i * 37) % 23 * 3 + i % 97))
    done >"data/history {1}.csv"
    options=(--seed 9 --time-frame "1 Hour" --horizon 12 --step 3)
fi
export CORVATEK_CLI=$cli HOME=$work
"$cli" backtest "${options[@]}" --export-csv whole.csv "data/history {1}.csv" >whole.txt
"$script" --hosts hosts.txt 5 merged.csv "${options[@]}" "data/history {1}.csv" >merged.txt
cmp whole.txt merged.txt
cmp whole.csv merged.csv

# An absolute path reaches the hosts under its base name (never its own path, where the cleanup
# would delete the original on a shared disk); the report names it so.
cp "data/history {1}.csv" "history {1}.csv"
"$cli" backtest "${options[@]}" --export-csv whole.csv "history {1}.csv" >whole.txt
"$script" --hosts hosts.txt 2 merged.csv "${options[@]}" "$work/data/history {1}.csv" >merged.txt
cmp whole.txt merged.txt
cmp whole.csv merged.csv
test -s "data/history {1}.csv"

# A failing shard fails the script.
if "$script" --hosts hosts.txt 2 broken.csv --horizon 0 "history {1}.csv" 2>/dev/null; then
    echo "a failing remote shard passed" >&2
    exit 1
fi
test ! -e broken.csv

left=$(find "$home" -mindepth 1 ! -path "$home/.parallel" ! -path "$home/.parallel/tmp")
if [ -n "$left" ]; then
    echo "the host kept files:" >&2
    echo "$left" >&2
    exit 1
fi
echo "ssh: $(grep -o '[0-9]* steps' merged.txt) in shards on the hosts, as one run"
