#!/bin/sh
# batch_quoting_test.sh GENERATOR PROGRAM
# A quoted cell holds the same text as the cell unquoted, so PROGRAM --csv
# must write the same bytes whether the generated batch quotes every cell or
# only those that need it: lines without quotes take a path of their own.
set -eu
generator=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for line_ends in "" --mixed-line-ends; do
  python3 "$generator" $line_ends > "$work/plain.csv"
  python3 "$generator" $line_ends --quote-all > "$work/quoted.csv"
  "$program" --csv < "$work/plain.csv" > "$work/plain.out"
  "$program" --csv < "$work/quoted.csv" > "$work/quoted.out"
  if ! cmp -s "$work/plain.out" "$work/quoted.out"; then
    echo "$program writes other bytes for the batch quoted throughout (${line_ends:-LF}):" >&2
    diff "$work/quoted.out" "$work/plain.out" | head -n 20 >&2
    exit 1
  fi
  echo "${line_ends:-LF line ends}: $(($(wc -l < "$work/plain.out") - 1)) rows, the same quoted or not"
done
