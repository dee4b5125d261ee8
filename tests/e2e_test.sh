#!/usr/bin/env bash
# End to end: the real program on an Xvfb display, driven by X key and pointer
# events, and read by a screen reader's view over AT-SPI on a private session
# bus. Exits 77 (skipped) only when there is no Xvfb to run it on.
#   e2e_test.sh QUELBOR PROBE ATSPI-LISTER
# PROBE prints where the fields sit inside the main window, measured on the
# same display with the same fonts; ATSPI-LISTER lists the dialog's fields as
# the accessibility bus shows them.
set -u

quelbor=$1
probe=$2
lister=$3
skip=77

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit $skip
fi
for tool in xdotool xclip xprop timeout dbus-run-session openbox; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

# The program and the lister meet on a session bus of their own.
if [ -z "${QUELBOR_E2E_SESSION:-}" ]; then
  export QUELBOR_E2E_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
python=
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import pyatspi' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "FAIL: no python3 with pyatspi (python3-pyatspi)"; exit 1; }

. "$(dirname "$0")/xvfb_session.sh"

# Without a display, or with one that cannot be reached, the program says
# so in one line that names the way to run it without one.
for display in "" ":9999"; do
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" timeout 30 "$quelbor" >"$work/nodisplay.log" 2>&1
  status=$?
  [ "$status" -eq 1 ] && [ "$(wc -l <"$work/nodisplay.log")" -eq 1 ] && grep -q 'xvfb-run quelbor' "$work/nodisplay.log" ||
    fail "with DISPLAY=\"$display\" the program ended with status $status and said: $(cat "$work/nodisplay.log")"
done

start_xvfb
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
unset WAYLAND_DISPLAY

# Where VISA (101), Total (116), Payment (113) and the verdict (118) sit, as
# "id x y" with x, y the centre of the field relative to the main window.
timeout 30 "$probe" >"$work/layout" 2>"$work/probe.log" || fail "probe failed: $(cat "$work/probe.log")"
centre() { awk -v id="$1" '$1 == id { print $2, $3 }' "$work/layout"; }
for id in 101 113 116 118; do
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

# The sixteen fields as a screen reader names them: each edit by the label
# before it on its line, the three STORE CREDIT lines numbered, the verdict
# by what it holds; the results read-only and not editable.
timeout 90 "$python" "$lister" quelbor "The Tavrel 1.0" 60 >"$work/fields" 2>"$work/lister.log" ||
  fail "the fields could not be listed over AT-SPI: $(cat "$work/lister.log")"
expected_fields=$(printf '%s\n' \
  "VISA	editable	VISA:" "MASTERCARD	editable	MASTERCARD:" "CAR PAYMENT	editable	CAR PAYMENT:" \
  "STORE CREDIT 1	editable	STORE CREDIT:" "STORE CREDIT 2	editable	STORE CREDIT:" \
  "STORE CREDIT 3	editable	STORE CREDIT:" "STUDENT LOANS	editable	STUDENT LOANS:" \
  "CHILD CARE	editable	CHILD CARE:" "OTHER	editable	OTHER:" "Total	read only	Total:" \
  "Principle	editable	Principle:" "Interest	editable	Interest:" "Term	editable	Term:" \
  "Payment	read only	Payment:" "Income	editable	Income:" "Verdict	read only	")
[ "$(cat "$work/fields")" = "$expected_fields" ] ||
  fail "the fields over AT-SPI are
$(cat "$work/fields")
not
$expected_fields"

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

# The About box is a modal frame: Close, but no minimize or maximize.
key alt+h a
about=$(timeout 15 xdotool search --sync --onlyvisible --name '^About The Tavrel$' | head -n 1)
[ -n "$about" ] || fail "Alt+H, A opened no \"About The Tavrel\" box the second time"
hints=$(xprop -id "$about" _MOTIF_WM_HINTS)
functions=$(awk -F'= ' '{ split($2, v, ", "); print v[2] }' <<<"$hints")
[ -n "$functions" ] && (( (functions & 0x20) != 0 && (functions & 0x18) == 0 )) ||
  fail "the About box's window functions are $hints, not Close without minimize and maximize"
key Escape
within 100 about_gone || fail "Esc did not close the About box the second time"

# A mnemonic acts on its key press: the digit typed straight after Alt+L is
# there after the Clear, not wiped by it.
read -r visa_x visa_y <<<"$(centre 101)"
visa() { xdotool mousemove --window "$window" "$visa_x" "$visa_y" click "${1:-1}"; }
visa
key alt+l 7
read_back 101 "7"

# Paste keeps the width rule: by Ctrl+V, Shift+Insert or a middle click, a
# long text goes in as far as typing it would.
long=$(printf '8%.0s' $(seq 40))
key alt+l
visa
type_text "$long"
visa
key Home shift+End ctrl+Insert
typed=$(timeout 5 xclip -o -selection clipboard 2>/dev/null)
(( ${#typed} > 5 && ${#typed} < 40 )) || fail "typing 40 digits into VISA left \"$typed\""
for how in ctrl+v shift+Insert middle; do
  key alt+l
  if [ "$how" = middle ]; then
    printf '%s' "$long" | xclip -selection primary
    visa 2
  else
    printf '%s' "$long" | xclip -selection clipboard
    visa
    key "$how"
  fi
  read_back 101 "$typed"
done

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

# Under a window manager, the About box is a dialog of the main window:
# its type, its owner and modal state, and a frame that offers neither
# maximize nor resize. (openbox offers minimize on every dialog, and
# minimizes the main window with it.)
mkdir -p "$work/config"
XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 100 wm_running || fail "openbox did not start: $(cat "$work/openbox.log")"
"$quelbor" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^The Tavrel$' | head -n 1)
[ -n "$window" ] || fail "no window named \"The Tavrel\" appeared under openbox"
within 100 focus_is "$window" || fail "the main window did not get the keyboard focus under openbox"
key alt+h a
about=$(timeout 15 xdotool search --sync --onlyvisible --name '^About The Tavrel$' | head -n 1)
[ -n "$about" ] || fail "Alt+H, A opened no \"About The Tavrel\" box under openbox"
type=$(xprop -id "$about" _NET_WM_WINDOW_TYPE)
[[ $type == *"= _NET_WM_WINDOW_TYPE_DIALOG"* ]] || fail "the About box's type is $type"
owner=$(xprop -id "$about" WM_TRANSIENT_FOR | awk '{ print $NF }')
[ -n "$owner" ] && [ "$((owner))" = "$window" ] || fail "the About box is transient for \"$owner\", not $window"
state=$(xprop -id "$about" _NET_WM_STATE)
[[ $state == *_NET_WM_STATE_MODAL* ]] || fail "the About box is not modal to the window manager: $state"
actions=$(xprop -id "$about" _NET_WM_ALLOWED_ACTIONS)
for action in CLOSE MOVE; do
  [[ $actions == *_NET_WM_ACTION_$action[,]* || $actions == *_NET_WM_ACTION_$action ]] ||
    fail "openbox does not allow $action on the About box: $actions"
done
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  [[ $actions == *_NET_WM_ACTION_$action* ]] && fail "openbox allows $action on the About box: $actions"
done
key Escape
within 100 about_gone || fail "Esc did not close the About box under openbox"
key alt+F4
within 100 app_gone || fail "Alt+F4 did not end the program under openbox"
wait "$app_pid"
status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status under openbox"
echo "PASS"
