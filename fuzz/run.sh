#!/usr/bin/env bash
# Runs every fuzz target at once for SECONDS, each from its seed corpus and
# what earlier runs found, and prints libFuzzer's summary lines per target.
#   run.sh FUZZERS-LIST SECONDS WORK-DIR [libFuzzer flag...]
# FUZZERS-LIST has one line per target: name|program|dictionary|seeds|options.
set -u
list=$1
seconds=$2
work=$3
shift 3
mkdir -p "$work/artifacts"

names=()
pids=()
while IFS='|' read -r name program dict seeds options; do
  [ -n "$name" ] || continue
  mkdir -p "$work/corpus/$name"
  # New inputs go to the first corpus folder; the seeds in the tree stay as they are.
  # shellcheck disable=SC2086
  "$program" -max_total_time="$seconds" -print_final_stats=1 -dict="$dict" \
    -artifact_prefix="$work/artifacts/$name-" $options "$@" "$work/corpus/$name" "$seeds" \
    >"$work/$name.log" 2>&1 &
  names+=("$name")
  pids+=($!)
done <"$list"

status=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    echo "== $name"
    grep -E '^(#[0-9]+[[:space:]]+DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb|stat::new_units_added)' \
      "$work/$name.log"
  else
    status=1
    echo "== $name FAILED (log: $work/$name.log)"
    grep -E '^(==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' "$work/$name.log"
    grep -B2 -m1 'ERROR: libFuzzer' "$work/$name.log" | head -n 3
  fi
done
exit "$status"
