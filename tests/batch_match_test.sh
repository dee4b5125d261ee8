#!/bin/sh
# batch_match_test.sh GENERATOR EMULATOR PROGRAM REFERENCE...
# Runs PROGRAM --csv --totals (under EMULATOR unless it is empty) on the generated
# batch and compares its output byte for byte with each REFERENCE's.
set -eu
generator=$1 emulator=$2 program=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$generator" > "$work/batch.csv"
# $emulator is a command and may carry options of its own.
# shellcheck disable=SC2086
$emulator "$program" --csv --totals < "$work/batch.csv" > "$work/program.out"
for reference in "$@"; do
  if [ ! -x "$reference" ]; then
    echo "no reference program $reference: build it first (cmake --build --preset release)" >&2
    exit 1
  fi
  "$reference" --csv --totals < "$work/batch.csv" > "$work/reference.out"
  if ! cmp -s "$work/program.out" "$work/reference.out"; then
    echo "$program and $reference differ on the batch:" >&2
    diff "$work/reference.out" "$work/program.out" | head -n 20 >&2
    exit 1
  fi
done
rows=$(($(wc -l < "$work/program.out") - 1))
echo "$rows rows, the same from $program and $*"
