#!/usr/bin/env bash
# The hardening of built binaries, read back from the files themselves: what
# the compiler and linker were asked for must show in the ELF headers.
#   hardening_test.sh READELF PROCESSOR START-FILE OWN-ARCHIVE BINARY...
# START-FILE is the C start file every program links (Scrt1.o), OWN-ARCHIVE a
# static library of the program's own code.
set -u
readelf=$1
processor=$2
start_file=$3
own_archive=$4
shift 4
status=0
fail() { echo "FAIL: $1: $2"; status=1; }

for binary in "$@"; do
  name=$(basename "$binary")
  [ -f "$binary" ] || { fail "$name" "not built"; continue; }
  dynamic=$(LC_ALL=C "$readelf" -W -d "$binary")
  # Full RELRO: the relocations are done at start-up and then made read-only.
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' <<<"$dynamic" || fail "$name" "no BIND_NOW (-z now)"
  LC_ALL=C "$readelf" -W -l "$binary" | grep -q GNU_RELRO || fail "$name" "no GNU_RELRO segment (-z relro)"
  LC_ALL=C "$readelf" -W -h "$binary" | grep -Eq 'Type:[[:space:]]+DYN' || fail "$name" "not position independent (PIE)"
  symbols=$(LC_ALL=C "$readelf" -W --dyn-syms "$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name" "no stack protector (__stack_chk_fail)"
  # A binary that calls the printf family, which _FORTIFY_SOURCE always
  # checks, must call some function in checking form (std::to_string still
  # takes vsnprintf's address, so one plain import is no proof).
  if grep -Eq ' v?[sf]?n?printf@' <<<"$symbols" &&
     ! grep -Eq ' __[a-z]+_chk@' <<<"$symbols"; then
    fail "$name" "no fortified function (_FORTIFY_SOURCE)"
  fi
done

# The linker keeps the CET note only when every object it links carries one.
# Where the system's own start files carry none (Debian 12), no program can
# have it, so the program's own objects are checked instead.
has_cet() { LC_ALL=C "$readelf" -W -n "$1" | grep -E 'x86 feature:' | grep -q 'IBT, SHSTK'; }
if [ "$processor" = x86_64 ]; then
  if has_cet "$start_file"; then
    for binary in "$@"; do
      has_cet "$binary" || fail "$(basename "$binary")" "no CET property note with IBT and SHSTK (-fcf-protection)"
    done
  else
    echo "note: $(basename "$start_file") carries no CET note here; checking the program's own objects"
    members=$(LC_ALL=C "$readelf" -W -n "$own_archive" | grep -c '^File:')
    marked=$(LC_ALL=C "$readelf" -W -n "$own_archive" | grep -E 'x86 feature:' | grep -c 'IBT, SHSTK')
    [ "$members" -gt 0 ] && [ "$members" = "$marked" ] ||
      fail "$(basename "$own_archive")" "$marked of $members objects carry the CET note (-fcf-protection)"
  fi
fi
[ "$status" = 0 ] && echo "PASS"
exit "$status"
