#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks deploy/kubernetes/compose-solve-job.yaml without a cluster: it parses (python3-yaml) as a
# batch/v1 Job with completionMode Indexed whose completions equal TSIFROSLOV_SLICES, and the
# command of its container, run here by sh once per index with JOB_COMPLETION_INDEX set as
# Kubernetes sets it, gives parts whose join equals a single run.
# usage: sh scripts/kubernetes-job-check.sh [PATH-OF-tsifroslov-cli]
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
cli=$(readlink -f "${1:-build/src/cli/tsifroslov-cli}")
work=$(mktemp -d /tmp/tsifroslov-kubernetes.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "kubernetes-job-check: FAILED: $*" >&2; exit 1; }

python3 - "$root/deploy/kubernetes/compose-solve-job.yaml" "$work" <<'PY' || fail "the job file"
import sys, yaml
with open(sys.argv[1]) as f:
    docs = [d for d in yaml.safe_load_all(f) if d is not None]
assert len(docs) == 1, "one document"
job = docs[0]
assert job["apiVersion"] == "batch/v1" and job["kind"] == "Job", "a batch/v1 Job"
indexed = job["spec"]
assert indexed["completionMode"] == "Indexed", "completionMode Indexed"
pod = indexed["template"]["spec"]
containers = pod["containers"]
assert len(containers) == 1, "one container"
container = containers[0]
env = {e["name"]: e["value"] for e in container["env"]}
assert int(env["TSIFROSLOV_SLICES"]) == indexed["completions"], "TSIFROSLOV_SLICES = completions"
command = container["command"]
assert command[:2] == ["/bin/sh", "-c"] and len(command) == 3, "a shell command"
assert "--shard" in command[2] and "JOB_COMPLETION_INDEX" in command[2], "sliced by the index"
mounts = {m["name"]: m["mountPath"] for m in container["volumeMounts"]}
volumes = {v["name"] for v in pod["volumes"]}
assert set(mounts) == volumes, "every volume mounted"
assert env["WORDS"].startswith(mounts["words"]) and env["OUTDIR"] == mounts["parts"]
with open(sys.argv[2] + "/command", "w") as f:
    f.write(command[2])
with open(sys.argv[2] + "/slices", "w") as f:
    f.write(str(indexed["completions"]))
PY

slices=$(cat "$work/slices")
mkdir -p "$work/parts"
printf '%s\n' АБВ ПРИЗ СОН ЛИСА КОТЫ ПРИЗЫ МИР > "$work/words.txt"
index=0
while [ "$index" -lt "$slices" ]; do
  JOB_COMPLETION_INDEX=$index TSIFROSLOV_SLICES=$slices WORDS="$work/words.txt" \
    OUTDIR="$work/parts" TSIFROSLOV_CLI="$cli" timeout 300 sh -c "$(cat "$work/command")" ||
    fail "the command of index $index"
  index=$((index + 1))
done
sh "$root/deploy/join-parts.sh" "$work/parts" "$slices" > "$work/joined.txt"
"$cli" compose --solve --quiet --jobs 1 - < "$work/words.txt" > "$work/single.txt"
[ -s "$work/single.txt" ] || fail "the single run wrote nothing"
cmp "$work/joined.txt" "$work/single.txt" || fail "the joined parts differ from the single run"
echo "kubernetes-job-check: an Indexed Job of $slices; its command's parts joined equal the single run"
