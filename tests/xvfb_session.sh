# Sourced by the tests that run the desktop program on an Xvfb display: a
# work folder, the clean-up of the program, a window manager and Xvfb when
# the test ends, fail (which shows the program's output in $work/app.log),
# within and start_xvfb.

work=$(mktemp -d)
xvfb_pid=
app_pid=
wm_pid=
cleanup() {
  if [ -n "$app_pid" ]; then kill -9 "$app_pid" 2>/dev/null; wait "$app_pid" 2>/dev/null; fi
  if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null; wait "$wm_pid" 2>/dev/null; fi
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

# Starts Xvfb and sets DISPLAY to it: Xvfb picks a free display number
# itself and writes it to fd 3 once ready.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  within 100 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
