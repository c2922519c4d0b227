#!/usr/bin/env bash
# Builds the fuzz harnesses of tests/fuzz with clang (in build/fuzz) and runs
# each for a given time, then prints what each did: executions, coverage,
# inputs kept and crashes. Inputs found stay in build/fuzz/runs/NAME and are
# the start of the next run; a crash input is in build/fuzz/runs/NAME/crashes.
#
#   scripts/fuzz.sh [--seconds N] [--parallel N] [NAME...]
#
# --seconds: how long each harness runs (default 60); --parallel: how many run
# at once (default 1); NAME: only these harnesses (default all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
parallel=1
names=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --parallel) parallel=$2; shift 2 ;;
    -h | --help) sed -n '2,11p' "$0" | cut -c3-; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

./scripts/install-deps.sh
build=build/fuzz
cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOLVARIN_WERROR="${ZOLVARIN_WERROR:-OFF}" >/dev/null
cmake --build "$build"

if [ ${#names[@]} -eq 0 ]; then
  for binary in "$build"/fuzz_*; do
    names+=("${binary##*/fuzz_}")
  done
fi

runs=$build/runs
mkdir -p "$runs"
for name in "${names[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
    wait -n || true
  done
  echo "fuzz_$name: $seconds s, log in $runs/$name.log"
  tests/fuzz/run-harness.sh "$build/fuzz_$name" "tests/fuzz/corpus/$name" "$seconds" \
    "$runs/$name" >"$runs/$name.log" 2>&1 &
done
wait || true

# libFuzzer's last status line ("#N DONE cov: E ft: F corp: U/B ...") and
# its final statistics hold the figures.
failed=0
printf '\n%-22s %12s %8s %9s %9s %8s  %s\n' harness executions exec/s coverage features corpus crash
for name in "${names[@]}"; do
  log=$runs/$name.log
  status=$(grep -E '^#[0-9]+[[:space:]].*cov: ' "$log" | tail -n 1 || true)
  field() { sed -nE "s/.*$1 ([0-9]+).*/\\1/p" <<<"$status"; }
  stat() { sed -nE "s/^stat::$1: *([0-9]+).*/\\1/p" "$log" | tail -n 1; }
  crash=$(sed -nE 's/.*Test unit written to (.*)/\1/p' "$log" | tail -n 1)
  [ -z "$crash" ] || failed=1
  printf '%-22s %12s %8s %9s %9s %8s  %s\n' "fuzz_$name" "$(stat number_of_executed_units)" \
    "$(stat average_exec_per_sec)" "$(field cov:)" "$(field ft:)" "$(field 'corp:')" "${crash:-none}"
done
exit $failed
