#!/usr/bin/env bash
# End to end: the real program on an Xvfb display, driven by X key and pointer
# events. Exits 77 (skipped) only when there is no Xvfb to run it on.
#   e2e_test.sh QUELBOR PROBE
# PROBE prints where the result fields sit inside the main window, measured
# on the same display with the same fonts.
set -u

quelbor=$1
probe=$2
skip=77

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit $skip
fi
for tool in xdotool xclip timeout; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill -9 "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  if [ -s "$work/app.log" ]; then echo "--- program output:"; cat "$work/app.log"; fi
  exit 1
}

# Polls for up to $1 tenths of a second until the rest of the line succeeds.
within() {
  local tenths=$1; shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Xvfb picks a free display number itself and writes it to fd 3 once ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
within 100 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# Where Total (116), Payment (113) and the verdict (118) sit, as "id x y" with
# x, y the centre of the field relative to the main window.
timeout 30 "$probe" >"$work/layout" 2>"$work/probe.log" || fail "probe failed: $(cat "$work/probe.log")"
centre() { awk -v id="$1" '$1 == id { print $2, $3 }' "$work/layout"; }
for id in 113 116 118; do
  [ -n "$(centre $id)" ] || fail "probe gave no place for control $id: $(cat "$work/layout")"
done

"$quelbor" >"$work/app.log" 2>&1 &
app_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^The Tavrel$' | head -n 1)
[ -n "$window" ] || fail "no window named \"The Tavrel\" appeared"
# No window manager hands out the focus here: the program takes it itself
# when it shows its window, a little after the window is mapped.
focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
within 100 focus_is "$window" || fail "the main window did not take the keyboard focus"

key() { xdotool key --clearmodifiers --delay 30 "$@"; }
type_text() { xdotool type --clearmodifiers --delay 30 "$1"; }

# The first worked example, through the tab order: VISA, MASTERCARD, CAR
# PAYMENT, three STORE CREDIT, STUDENT LOANS, CHILD CARE, OTHER, Principle,
# Interest, Term, Income.
type_text 50;    key Tab Tab
type_text 200;   key Tab Tab Tab Tab Tab Tab Tab
type_text 10000; key Tab
type_text 8;     key Tab
type_text 5;     key Tab
type_text 3000
key Return

clipboard_is() { [ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" = "$1" ]; }

# A click puts the focus into the read-only field; the copy accelerator
# (Ctrl+Insert) then copies what Home, Shift+End selected.
read_back() {
  local id=$1 expected=$2
  read -r x y <<<"$(centre "$id")"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  key Home shift+End ctrl+Insert
  within 100 clipboard_is "$expected" ||
    fail "field $id reads \"$(timeout 5 xclip -o -selection clipboard 2>/dev/null)\", not \"$expected\""
}
read_back 116 "250"
read_back 113 "202.76"
read_back 118 "You can afford this loan."

# Help/About from the keyboard, closed with Esc.
key alt+h a
about=$(timeout 15 xdotool search --sync --onlyvisible --name '^About The Tavrel$' | head -n 1)
[ -n "$about" ] || fail "Alt+H, A opened no \"About The Tavrel\" box"
within 100 focus_is "$about" || fail "the About box did not take the keyboard focus"
key Escape
about_gone() { ! xdotool search --onlyvisible --name '^About The Tavrel$' >/dev/null; }
within 100 about_gone || fail "Esc did not close the About box"
# The fields are as they were; the click that reads one puts the keyboard
# back on the main window, as no window manager does here.
read_back 113 "202.76"

key alt+F4
# Our child stays a zombie until waited for, so look at its state, not its pid.
app_gone() {
  local state
  state=$(ps -o stat= -p "$app_pid" 2>/dev/null)
  [ -z "$state" ] || [[ $state == Z* ]]
}
within 100 app_gone || fail "Alt+F4 did not end the program"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
