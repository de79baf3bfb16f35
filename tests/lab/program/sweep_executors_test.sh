#!/usr/bin/env bash
# zindle-lab sweep against the real executors: a grid of 2 configurations x 2
# seeds played by EXECUTOR (local, parallel or slurm) must leave run folders
# byte-identical to those of `zindle-lab train` run alone, a summary, and a
# compare table; the refusals that need a scheduler or finished runs are
# checked here too. The slurm case starts a one-machine Slurm cluster of its
# own (munged, slurmctld, slurmd on free ports, a generated slurm.conf) and
# stops it again however the test ends.
#
#   sweep_executors_test.sh ZINDLE_LAB LAB_CONFIG EXECUTOR
#
# Exits 77 (skipped, with the reason) when the executor's programs are not
# installed: scripts/setup.sh installs them.
set -euo pipefail

lab=$1
config=$2
executor=$3

skip() {
  echo "SKIPPED: $*"
  exit 77
}
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

case $executor in
  local) ;;
  parallel) command -v parallel >/dev/null || skip "GNU parallel is not installed" ;;
  slurm)
    for program in munged slurmctld slurmd sbatch; do
      command -v "$program" >/dev/null || skip "$program is not installed"
    done
    # slurmd starts every job as its user, which only root can do.
    [[ $(id -u) -eq 0 ]] || skip "slurmd needs root to run jobs, and this test runs as $(id -un)"
    ;;
  *) fail "unknown executor $executor" ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/zindle-sweep-$executor.XXXXXX")
daemons=()
cleanup() {
  local pid
  for pid in "${daemons[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${daemons[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

# A second recipe: the shipped one with gentler weight mutation.
sed 's/^weight_mutate_power = .*/weight_mutate_power = 0.25/' "$config" >"$work/gentle.txt"
cp "$config" "$work/shipped.txt"
grep -q '^weight_mutate_power = 0.25$' "$work/gentle.txt" || fail "the variant was not made"

# Few generations of short courses: the test is about the files, not the
# champions.
train_options=(--generations 3 --max-frames 300 --courses 2 --validation-courses 7555
  --test-courses 20)

# The reference: every run of the grid by `zindle-lab train` alone.
for name in shipped gentle; do
  for seed in 11 12; do
    "$lab" train --config "$work/$name.txt" --seed "$seed" --out "$work/alone/$name/seed-$seed" \
      --threads 1 "${train_options[@]}" >/dev/null
  done
done

same_as_alone() {
  local sweep=$1 name seed
  for name in shipped gentle; do
    for seed in 11 12; do
      diff -r "$work/alone/$name/seed-$seed" "$sweep/runs/$name/seed-$seed" ||
        fail "$sweep/runs/$name/seed-$seed differs from the run alone"
    done
  done
  echo "run folders byte-identical to train alone: $sweep"
}

sweep_args=(--config "$work/shipped.txt" --config "$work/gentle.txt" --seeds 11-12)

start_slurm() {
  local cluster=$work/cluster ports host
  mkdir -p "$cluster/state" "$cluster/spool" "$cluster/log"
  chmod 755 "$cluster"
  host=$(hostname)
  # Ports nobody listens on now, so that a cluster of another test or user
  # on this machine is never spoken to.
  ports=$(python3 -c 'import socket
s=[socket.socket() for _ in range(2)]
[x.bind(("", 0)) for x in s]
print(*[x.getsockname()[1] for x in s])')
  read -r ctld_port d_port <<<"$ports"
  mungekey --create --keyfile="$cluster/munge.key" >/dev/null 2>&1 ||
    dd if=/dev/urandom of="$cluster/munge.key" bs=1024 count=1 2>/dev/null
  chmod 600 "$cluster/munge.key"
  munged --foreground --force --socket="$cluster/munge.sock" --key-file="$cluster/munge.key" \
    --pid-file="$cluster/munged.pid" --seed-file="$cluster/munged.seed" \
    --log-file="$cluster/log/munged.log" >"$cluster/log/munged.out" 2>&1 &
  daemons+=($!)
  cat >"$cluster/slurm.conf" <<CONF
ClusterName=zindletest
SlurmctldHost=$host
SlurmctldPort=$ctld_port
SlurmdPort=$d_port
SlurmUser=$(id -un)
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$cluster/munge.sock
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
ReturnToService=2
MpiDefault=none
SwitchType=switch/none
NodeName=$host CPUs=$(nproc) State=UNKNOWN
PartitionName=zindle Nodes=$host Default=YES MaxTime=INFINITE State=UP
CONF
  export SLURM_CONF=$cluster/slurm.conf
  local waited
  for waited in $(seq 50); do
    [[ -S $cluster/munge.sock ]] && break
    sleep 0.1
  done
  slurmctld -D -i -f "$SLURM_CONF" >"$cluster/log/slurmctld.out" 2>&1 &
  daemons+=($!)
  slurmd -D -f "$SLURM_CONF" >"$cluster/log/slurmd.out" 2>&1 &
  daemons+=($!)
  for waited in $(seq 100); do
    if sinfo -h -o '%t' 2>/dev/null | grep -qx 'idle'; then
      echo "Slurm cluster up: $(sinfo -h -o '%P %D %t %N')"
      return
    fi
    sleep 0.2
  done
  tail -n 5 "$cluster"/log/*
  fail "the test's Slurm cluster did not come up"
}

run_sweep() {
  case $executor in
    local) "$lab" sweep --out "$1" "${sweep_args[@]}" "${@:2}" -- "${train_options[@]}" ;;
    parallel) "$lab" sweep --out "$1" "${sweep_args[@]}" --executor parallel --jobs 2 "${@:2}" \
      -- "${train_options[@]}" ;;
    slurm) "$lab" sweep --out "$1" "${sweep_args[@]}" --executor slurm --wait "${@:2}" \
      -- "${train_options[@]}" ;;
  esac
}

# A refusal: status 1 and one line on standard error that says `expected`.
refused() {
  local expected=$1 status=0
  shift
  "$@" >"$work/refusal.out" 2>"$work/refusal.err" || status=$?
  [[ $status -eq 1 ]] || fail "status $status, not 1, for: $* ($(cat "$work/refusal.err"))"
  [[ $(wc -l <"$work/refusal.err") -eq 1 ]] || fail "not one line: $(cat "$work/refusal.err")"
  grep -q -- "$expected" "$work/refusal.err" || fail "'$expected' not in: $(cat "$work/refusal.err")"
  echo "refused as expected: $(cat "$work/refusal.err")"
}

case $executor in
  parallel)
    refused "expected parallel on the search path" env PATH=/nonexistent "$lab" sweep \
      --out "$work/none" "${sweep_args[@]}" --executor parallel -- "${train_options[@]}"
    ;;
  slurm)
    refused "expected sbatch on the search path" env PATH=/nonexistent "$lab" sweep \
      --out "$work/none" "${sweep_args[@]}" --executor slurm -- "${train_options[@]}"
    # --print writes the job script and submits nothing.
    "$lab" sweep --out "$work/printed" "${sweep_args[@]}" --executor slurm --print \
      -- "${train_options[@]}" | grep -q "sbatch" || fail "--print did not say how to submit"
    grep -q '^#SBATCH --array=0,1,2,3$' "$work/printed/slurm-job.sh" ||
      fail "the job script has no array of the 4 runs"
    start_slurm
    refused "sbatch: expected the job to be accepted" "$lab" sweep --out "$work/refused" \
      "${sweep_args[@]}" --executor slurm --slurm-option=--partition=nowhere \
      -- "${train_options[@]}"

    # Hostile text on the real cluster. A sweep folder with spaces and quotes
    # runs, its task output where asked.
    spaced="$work/with space \"and 'quotes'"
    "$lab" sweep --out "$spaced" --config "$work/shipped.txt" --seeds 11 --executor slurm --wait \
      -- "${train_options[@]}" >"$work/spaced.out"
    grep -q "1 runs, 1 finished" "$work/spaced.out" || fail "the spaced sweep: $(cat "$work/spaced.out")"
    diff -r "$work/alone/shipped/seed-11" "$spaced/runs/shipped/seed-11" ||
      fail "the run of the spaced sweep differs from the run alone"
    compgen -G "$spaced/logs/slurm-*_0.out" >/dev/null ||
      fail "Slurm's output is not in the spaced sweep's logs: $(ls "$spaced/logs")"
    # An option with a newline could add its own line to the job: refused,
    # nothing laid out, nothing submitted.
    status=0
    "$lab" sweep --out "$work/newline" --config "$work/shipped.txt" --seeds 11 --executor slurm \
      --slurm-option $'--comment=x\n#SBATCH --wrap=touch '"$work/made" -- "${train_options[@]}" \
      >"$work/newline.out" 2>"$work/newline.err" || status=$?
    [[ $status -eq 2 && $(wc -l <"$work/newline.err") -eq 1 ]] ||
      fail "an option with a newline: status $status, $(cat "$work/newline.err")"
    grep -q -- "--slurm-option: expected text without control characters" "$work/newline.err" ||
      fail "the refusal does not say why: $(cat "$work/newline.err")"
    [[ ! -e $work/newline && ! -e $work/made ]] || fail "the refused sweep left something"
    # A '%' would be read by Slurm as a field of the output file name.
    status=0
    "$lab" sweep --out "$work/50%" --config "$work/shipped.txt" --seeds 11 --executor slurm \
      -- "${train_options[@]}" >/dev/null 2>"$work/percent.err" || status=$?
    [[ $status -eq 2 && ! -e $work/50% ]] || fail "a '%' in the folder: status $status"
    grep -q -- "--out: expected a sweep folder without '%'" "$work/percent.err" ||
      fail "the refusal does not say why: $(cat "$work/percent.err")"
    echo "hostile text on Slurm: the spaced sweep ran, the newline and '%' were refused"
    ;;
esac

sweep=$work/sweep
run_sweep "$sweep" >"$work/sweep.out"
cat "$work/sweep.out"
grep -q "4 runs, 4 finished (0 of them before), 0 failed, 0 not run" "$work/sweep.out" ||
  fail "the summary does not count 4 finished runs"
grep -q "4 runs, 4 finished" "$sweep/summary.txt" || fail "summary.txt is not the summary"
[[ $(wc -l <"$sweep/manifest.csv") -eq 5 ]] || fail "the manifest does not list 4 runs"
same_as_alone "$sweep"
for status in "$sweep"/status/*.txt; do
  grep -q '^exit 0$' "$status" || fail "$status does not record exit 0"
  grep -q '^processor-seconds ' "$status" || fail "$status records no processor time"
done

# Played again: every finished run kept, none played twice.
run_sweep "$sweep" >"$work/again.out"
grep -q "4 runs, 4 finished (4 of them before)" "$work/again.out" ||
  fail "a second sweep did not keep the finished runs: $(cat "$work/again.out")"

"$lab" compare "$sweep" --score-courses 20 >"$work/table.txt"
cat "$work/table.txt"
for name in shipped gentle; do
  grep -Eq "^$name +2 " "$work/table.txt" || fail "compare's table has no row of 2 runs for $name"
done
grep -q "Mann-Whitney U" "$work/table.txt" || fail "compare does not name its test"
[[ -s $sweep/compare/index.html && -s $sweep/compare/survival.png ]] ||
  fail "compare wrote no page with a box plot"
"$lab" compare "$sweep" --score-courses 20 --csv | head -1 | grep -q '^variant,label,runs,' ||
  fail "compare --csv is not a table"

if [[ $executor == local ]]; then
  # A value train refuses is refused before any run starts.
  status=0
  "$lab" sweep --out "$work/refusing" --config "$work/shipped.txt" --seeds 11 \
    --set max-frames=300,0 -- --generations 3 --courses 2 --validation-courses 7555 \
    --test-courses 20 >/dev/null 2>"$work/refusing.err" || status=$?
  [[ $status -eq 2 && ! -e $work/refusing ]] ||
    fail "--set max-frames=0 was not refused up front: status $status, $(cat "$work/refusing.err")"

  # A run whose train fails spoils none of the others and is named with its
  # log: a folder where train's genom.txt belongs stops that run alone.
  failing_args=(--out "$work/failing" --config "$work/shipped.txt" --seeds 11
    --set max-frames=300,400 -- --generations 3 --courses 2 --validation-courses 7555
    --test-courses 20)
  "$lab" sweep "${failing_args[@]:0:8}" --print "${failing_args[@]:8}" >/dev/null
  mkdir -p "$work/failing/runs/shipped_max-frames-400/seed-11/genom.txt"
  status=0
  "$lab" sweep "${failing_args[@]}" >"$work/failing.out" 2>"$work/failing.err" || status=$?
  cat "$work/failing.out" "$work/failing.err"
  [[ $status -eq 1 ]] || fail "a sweep with a failed run ended with status $status"
  [[ $(wc -l <"$work/failing.err") -eq 1 ]] || fail "the sweep's failure is not one line"
  grep -q "2 runs, 1 finished (0 of them before), 1 failed" "$work/failing.out" ||
    fail "the failed run is not counted"
  grep -q "failed: runs/shipped_max-frames-400/seed-11 (exit 1), log $work/failing/logs/shipped_max-frames-400-seed-11.log" \
    "$work/failing.out" || fail "the failed run's log is not named"
  grep -q -- "genom.txt" "$work/failing/logs/shipped_max-frames-400-seed-11.log" ||
    fail "the log does not say why the run failed"
  diff -r "$work/alone/shipped/seed-11" "$work/failing/runs/shipped_max-frames-300/seed-11" ||
    fail "the good run beside a failed one differs from the run alone"

  # A finished run folder edited afterwards is refused by sweep and compare.
  echo "# edited" >>"$sweep/runs/gentle/seed-12/run.txt"
  refused "runs/gentle/seed-12/run.txt: expected the file as the run finished it" \
    "$lab" sweep --out "$sweep" "${sweep_args[@]}" -- "${train_options[@]}"
  refused "runs/gentle/seed-12/run.txt: expected the file as the run finished it" \
    "$lab" compare "$sweep"
fi
echo "PASSED: $executor"
