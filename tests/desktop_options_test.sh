#!/usr/bin/env bash
# The desktop program's command line without a display: --help and
# --version answer and exit 0 wherever they stand, before any window system
# starts; every other argument still means nothing, so the program goes on
# to find no display.
#   desktop_options_test.sh QUELBOR VERSION
set -u
quelbor=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: quelbor $1: $2"; status=1; }

usage='Usage: quelbor [-iconic]'
nodisplay='quelbor: there is no display to open the window on; to run without one: xvfb-run quelbor'
unreachable='quelbor: the display ":9999" cannot be reached; to run without one: xvfb-run quelbor'
# DISPLAY | arguments | exit status | first line of standard output | of standard error
cases=(
  "|--help|0|$usage|"
  "|--version|0|quelbor (The Tavrel) $version|"
  ":9999|--help|0|$usage|"
  ":9999|--version|0|quelbor (The Tavrel) $version|"
  "|-iconic --help|0|$usage|"
  "|x --version --help|0|quelbor (The Tavrel) $version|"
  "||1||$nodisplay"
  "|-iconic|1||$nodisplay"
  "|-h|1||$nodisplay"
  "|--helpme -version|1||$nodisplay"
  ":9999|-iconic|1||$unreachable"
)
for row in "${cases[@]}"; do
  IFS='|' read -r display args want_status want_out want_err <<<"$row"
  # shellcheck disable=SC2086 # the arguments are words
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" timeout 30 "$quelbor" $args \
    >"$work/out" 2>"$work/err" </dev/null
  got=$?
  name="$args (DISPLAY=\"$display\")"
  [ "$got" = "$want_status" ] || fail "$name" "exit status $got, not $want_status: $(cat "$work/err")"
  [ "$(head -n 1 "$work/out")" = "$want_out" ] || fail "$name" "printed \"$(head -n 1 "$work/out")\""
  [ "$(cat "$work/err")" = "$want_err" ] || fail "$name" "said on standard error: $(cat "$work/err")"
done

# The usage names every option it takes, one a line, and nothing is lost
# unseen: an answer that cannot be written is an error.
env -u DISPLAY -u WAYLAND_DISPLAY "$quelbor" --help >"$work/out"
for option in -iconic --help --version; do
  grep -Eq "^  $option  " "$work/out" || fail "--help" "does not list $option on a line of its own"
done
for option in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$quelbor" $option >/dev/full 2>"$work/err"
  got=$?
  [ "$got" = 1 ] && grep -q "quelbor: $option: " "$work/err" ||
    fail "$option >/dev/full" "exit status $got, saying: $(cat "$work/err")"
done
[ "$status" = 0 ] && echo "PASS"
exit "$status"
