#!/bin/sh
# Runs one window test (its program and arguments) on a virtual X server of its own and passes on
# the test's output and exit code. Each test having its own screen, window tests run side by side
# and a capture shows only the test's own windows. Xvfb picks a free display number itself and
# writes it to a descriptor (-displayfd), so servers started at the same moment never collide.
# The server ends with the test, also when the test is stopped by a signal (a test's timeout).
if [ "$#" -lt 1 ]; then
  echo "usage: own_x_server.sh PROGRAM [ARGUMENT...]" >&2
  exit 2
fi
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "own_x_server.sh: Xvfb is not installed (make deps installs it)" >&2
  exit 1
fi
dir=$(mktemp -d "${TMPDIR:-/tmp}/kel_x_server.XXXXXX") || exit 1
xpid=""
tpid=""
stop_server() {
  if [ -n "$tpid" ]; then
    kill "$tpid" 2>/dev/null
    wait "$tpid" 2>/dev/null
    tpid=""
  fi
  if [ -n "$xpid" ]; then
    kill "$xpid" 2>/dev/null
    wait "$xpid" 2>/dev/null
    xpid=""
  fi
  rm -rf "$dir"
}
trap 'stop_server; exit 143' TERM
trap 'stop_server; exit 130' INT
trap 'stop_server; exit 129' HUP

: >"$dir/display"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -noreset 3>"$dir/display" \
  >"$dir/server.log" 2>&1 </dev/null &
xpid=$!
# The number arrives with its line end once the server takes connections.
waited=0
until grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null || [ "$waited" -ge 600 ]; then
    echo "own_x_server.sh: the virtual X server did not start; its output:" >&2
    cat "$dir/server.log" >&2
    stop_server
    exit 1
  fi
  sleep 0.05
  waited=$((waited + 1))
done
DISPLAY=":$(head -n 1 "$dir/display")"
export DISPLAY
# The test runs in the background so that a signal to this script reaches the traps at once.
"$@" &
tpid=$!
wait "$tpid"
rc=$?
tpid=""
stop_server
exit "$rc"
