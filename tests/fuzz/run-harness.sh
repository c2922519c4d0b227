#!/usr/bin/env bash
# Runs one fuzz harness for a given time: first over its seeds (the inputs of
# faults found before among them), then on inputs of its own making. The
# inputs that reach new code are kept in WORK/corpus and go on from there next
# time; an input that breaks a property is written to WORK/crashes.
# Usage: run-harness.sh BINARY SEED_FOLDER SECONDS WORK
set -euo pipefail
binary=$1 seeds=$2 seconds=$3 work=$4

# The harnesses write their files in a temporary folder, flushed on every
# save: in memory, that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
mkdir -p "$work/corpus" "$work/crashes"
exec "$binary" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds"
