#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves deploy/slurm/compose-solve.sbatch on a one-node Slurm: installs slurm-wlm and munge from
# Debian, starts munged, slurmctld and slurmd as root on this machine (loopback only, its own
# ports and folders, nothing in /etc changed), runs a 4-task array over a small word list, and
# compares the joined parts with a single run. Everything it started is stopped at the end.
# usage: sh scripts/slurm-array-test.sh [PATH-OF-tsifroslov-cli]   (default: build/src/cli/...)
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
cli=$(readlink -f "${1:-build/src/cli/tsifroslov-cli}")
fail() {
  echo "slurm-array-test: FAILED: $*" >&2
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; tail -20 "$log" >&2; }
  done
  exit 1
}
[ "$(id -u)" -eq 0 ] || { echo "slurm-array-test: must run as root" >&2; exit 1; }
[ -x "$cli" ] || { echo "slurm-array-test: no program at $cli (build first)" >&2; exit 1; }

missing=""
for package in slurm-wlm munge; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
if [ -n "$missing" ]; then
  echo "slurm-array-test: installing$missing"
  apt-get update >/dev/null
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive timeout 600 apt-get install -y --no-install-recommends $missing \
    >/dev/null || { echo "slurm-array-test: FAILED: cannot install$missing" >&2; exit 1; }
fi

work=$(mktemp -d /tmp/tsifroslov-slurm.XXXXXX)
chmod 755 "$work"
pids=""
cleanup() {
  # Tasks still running (after a time-out) belong to slurmd's step daemons, not to slurmd.
  [ -f "$work/slurm.conf" ] && SLURM_CONF="$work/slurm.conf" timeout 10 scancel --quiet \
    --partition=test 2>/dev/null || true
  for pid in $pids; do kill "$pid" 2>/dev/null || true; done
  for pid in $pids; do
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# munge: its own key, socket and folders, so that a munged of the machine is left alone.
mkdir -p "$work/munge"
chown munge:munge "$work/munge" 2>/dev/null || true
chmod 711 "$work/munge"
dd if=/dev/urandom of="$work/munge/munge.key" bs=1024 count=1 2>/dev/null
chown munge:munge "$work/munge/munge.key" 2>/dev/null || true
chmod 400 "$work/munge/munge.key"
socket="$work/munge/munge.socket"
runuser -u munge -- /usr/sbin/munged --foreground --key-file="$work/munge/munge.key" \
  --socket="$socket" --pid-file="$work/munge/munged.pid" --seed-file="$work/munge/seed" \
  --force >"$work/munged.log" 2>&1 &
pids="$pids $!"
i=0
until [ -S "$socket" ]; do
  i=$((i + 1)); [ $i -lt 100 ] || fail "munged did not start"; sleep 0.1
done

host=$(hostname -s)
cpus=$(nproc)
mkdir -p "$work/state" "$work/spool" "$work/out"
conf="$work/slurm.conf"
cat > "$conf" <<CONF
ClusterName=tsifroslov-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=16917
SlurmdPort=16918
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=test Nodes=$host Default=YES MaxTime=30 State=UP
CONF
export SLURM_CONF="$conf"
/usr/sbin/slurmctld -D -i -f "$conf" >"$work/slurmctld.out.log" 2>&1 &
pids="$pids $!"
/usr/sbin/slurmd -D -f "$conf" -N "$host" >"$work/slurmd.out.log" 2>&1 &
pids="$pids $!"
i=0
until sinfo -h -N -o '%T' 2>/dev/null | grep -qx 'idle'; do
  i=$((i + 1)); [ $i -lt 600 ] || fail "the node did not become idle within 60 s"; sleep 0.1
done

printf '%s\n' АБВ ПРИЗ СОН ЛИСА КОТЫ ПРИЗЫ МИР > "$work/words.txt"
TSIFROSLOV_CLI="$cli" timeout 300 sbatch --wait --quiet --array=0-3 --cpus-per-task=2 \
  --chdir="$work" "$root/deploy/slurm/compose-solve.sbatch" "$work/words.txt" "$work/out" \
  --unique >"$work/sbatch.log" 2>&1 || fail "the job array did not finish well"
sh "$root/deploy/join-parts.sh" "$work/out" 4 > "$work/joined.txt" || fail "a part is missing"
"$cli" compose --solve --quiet --unique --jobs 1 - < "$work/words.txt" > "$work/single.txt" ||
  fail "the single run failed"
[ -s "$work/single.txt" ] || fail "the single run found nothing to compare"
cmp "$work/joined.txt" "$work/single.txt" || fail "the joined parts differ from the single run"
echo "slurm-array-test: 4 tasks joined equal the single run ($(wc -l < "$work/single.txt") lines)"
