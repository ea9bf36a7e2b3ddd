#!/usr/bin/env bash
# Runs one fuzz target.
#
#   run.sh check FUZZER SEEDS WORK RUNS
#       every seed, then RUNS inputs with a fixed random seed, in a fresh WORK
#       folder and for at most FUZZ_CHECK_SECONDS (30); exit 1 on a finding
#   run.sh fuzz FUZZER SEEDS WORK SECONDS
#       fuzzes for SECONDS; new inputs gather in WORK/corpus, which is kept
#       between runs, crash files in WORK/artifacts; exit 1 on a finding
#
# FUZZ_ARGS adds libFuzzer options to either (for example -fork=4).
# The seeds are only read: what libFuzzer adds goes to WORK/corpus.
set -u
mode=$1 fuzzer=$2 seeds=$3 work=$4
name=$(basename "$fuzzer")

# Each target's longest useful input: a little over one archive, a long
# number text, a script of some pages, about a thousand key and mouse commands.
case "$name" in
  fuzz_archive) max_len=3000 ;;
  fuzz_number) max_len=1200 ;;
  fuzz_script) max_len=4096 ;;
  *) max_len=1024 ;;
esac

# shellcheck disable=SC2206
common=(-max_len=$max_len -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 ${FUZZ_ARGS:-})

case "$mode" in
  check)
    rm -rf "$work"
    mkdir -p "$work/corpus" "$work/artifacts"
    "$fuzzer" "${common[@]}" -seed=1 -runs="$5" \
      -max_total_time="${FUZZ_CHECK_SECONDS:-30}" -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$seeds" > "$work/log" 2>&1
    ;;
  fuzz)
    mkdir -p "$work/corpus" "$work/artifacts"
    "$fuzzer" "${common[@]}" -max_total_time="$5" -artifact_prefix="$work/artifacts/" \
      "$work/corpus" "$seeds" > "$work/log" 2>&1
    ;;
  *)
    echo "run.sh: unknown mode '$mode'" >&2
    exit 2
    ;;
esac
status=$?

# Inputs run: from the final statistics, or in fork mode (whose statistics
# count none) from the last status line.
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -n 1)
[ -n "$runs" ] && [ "$runs" != 0 ] || runs=$(sed -n 's/^#\([0-9]*\):.*/\1/p' "$work/log" | tail -n 1)
if [ "$status" -eq 0 ]; then
  echo "$name: ${runs:-0} inputs, no finding"
  exit 0
fi
if [ "$status" -eq 72 ]; then  # libFuzzer's code for a run stopped by a signal
  echo "$name: interrupted after ${runs:-0} inputs"
  exit 1
fi
tail -n 60 "$work/log"
echo "$name: FINDING after ${runs:-0} inputs (exit $status); log $work/log"
for f in "$work"/artifacts/*; do
  [ -e "$f" ] && echo "  input kept as $f; reproduce with: $fuzzer $f"
done
exit 1
