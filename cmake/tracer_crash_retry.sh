#!/bin/sh
# Runs one window test (its program and arguments) and passes on its output and exit code.
# LeakSanitizer stops every thread through a tracer of its own before it looks for leaks at
# exit; under heavy load that tracer now and then crashes after a test has passed ("Tracer
# caught signal"), which says nothing about the test or its leaks. Such a run, and only such a
# run, is made once more and the second run's verdict stands: a test failure or a leak report
# is never retried.
out=$(mktemp "${TMPDIR:-/tmp}/kel_window_test.XXXXXX") || exit 1
# The output is shown as it comes (a test that hangs until its timeout still shows how far it got)
# and kept to be looked at.
{ "$@" 2>&1; echo "$?" >"$out.rc"; } | tee "$out"
rc=$(cat "$out.rc" 2>/dev/null || echo 1)
rm -f "$out.rc"
if [ "$rc" -ne 0 ] && grep -q "^Tracer caught signal" "$out" &&
   grep -q "LeakSanitizer has encountered a fatal error" "$out" &&
   ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"; then
  rm -f "$out"
  echo "The leak checker's own tracer crashed at exit: the test is run once more."
  "$@"
  exit $?
fi
rm -f "$out"
exit "$rc"
