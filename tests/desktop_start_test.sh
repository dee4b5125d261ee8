#!/usr/bin/env bash
# The desktop program on the display it is given (xvfb-run gives one), or on
# an Xvfb of its own where DISPLAY is unset: its window "The Tavrel" appears
# and takes the keyboard focus (with -iconic, asks to start minimized),
# Alt+F4 ends it with status 0, and it says nothing on the way, so that a
# sanitizer build's report at exit fails the test.
#   desktop_start_test.sh QUELBOR
set -u
quelbor=$1

for tool in xdotool xprop timeout; do
  command -v $tool >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

. "$(dirname "$0")/xvfb_session.sh"
# The toolkit's own note that it made a runtime directory is not ours to test.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# Without a display given, one of its own.
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  start_xvfb
fi
app_gone() { ! kill -0 "$app_pid" 2>/dev/null; }

for args in "" "-iconic"; do
  # shellcheck disable=SC2086 # no argument or one
  "$quelbor" $args >"$work/app.log" 2>&1 &
  app_pid=$!
  # A sanitizer build takes its time to start; one that ends says why.
  window=
  find_window() { window=$(xdotool search --name '^The Tavrel$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
  within 600 eval 'find_window || app_gone'
  [ -n "$window" ] || fail "quelbor $args: no window named \"The Tavrel\" appeared"
  if [ -z "$args" ]; then
    within 300 xdotool search --onlyvisible --name '^The Tavrel$' >/dev/null ||
      fail "quelbor: the window was not shown"
    # No window manager hands out the focus here: the program takes it.
    focus_is() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; }
    within 300 focus_is || fail "quelbor: the window did not take the keyboard focus"
  else
    # Minimized is what the window asks a window manager for; none is here
    # to do it, so the window is then given the focus as one would.
    xprop -id "$window" WM_HINTS | grep -q 'Initial state is Iconic State' ||
      fail "quelbor -iconic: the window does not start minimized: $(xprop -id "$window" WM_HINTS)"
    xdotool windowfocus --sync "$window"
  fi
  xdotool key --clearmodifiers alt+F4
  within 600 app_gone || fail "quelbor $args: the program did not end"
  wait "$app_pid"
  status=$?
  app_pid=
  [ "$status" = 0 ] || fail "quelbor $args ended with status $status"
  [ -s "$work/app.log" ] && fail "quelbor $args said something"
done
echo "PASS"
