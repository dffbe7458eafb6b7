#!/bin/sh
# The retry wrapper of the window tests: a run is repeated only when the leak checker's tracer
# crashed after the test, and the second run's verdict stands; test failures and leak reports
# pass through at once with their exit code.
wrapper="$1"
dir=$(mktemp -d "${TMPDIR:-/tmp}/kel_retry_test.XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
failures=0

# A stand-in test program: prints the lines of its run number (1, 2, ...) and exits with that
# run's code; the runs are counted in a file.
make_program() {  # name, run-1 code, run-1 text, run-2 code, run-2 text
  cat > "$dir/$1" <<SCRIPT
#!/bin/sh
n=\$(cat "$dir/$1.count" 2>/dev/null || echo 0); n=\$((n + 1)); echo \$n > "$dir/$1.count"
if [ \$n -eq 1 ]; then printf '%b' "$3"; exit $2; fi
printf '%b' "$5"; exit $4
SCRIPT
  chmod +x "$dir/$1"
}

check() {  # name, expected exit code, expected number of runs
  "$wrapper" "$dir/$1" > "$dir/$1.out" 2>&1
  rc=$?
  runs=$(cat "$dir/$1.count")
  if [ "$rc" -ne "$2" ] || [ "$runs" -ne "$3" ]; then
    echo "FAIL $1: exit $rc (want $2), runs $runs (want $3)"; cat "$dir/$1.out"; failures=$((failures + 1))
  else
    echo "ok $1"
  fi
}

tracer='[  PASSED  ] 1 test.\nTracer caught signal 11: addr=0x1740 pc=0x7f53 sp=0x7f53\n==1==LeakSanitizer has encountered a fatal error.\n'
leak='==1==ERROR: LeakSanitizer: detected memory leaks\nTracer caught signal 11: addr=0x0 pc=0x1 sp=0x2\n==1==LeakSanitizer has encountered a fatal error.\n'
make_program passes 0 '[  PASSED  ] 1 test.\n' 0 ''
make_program fails 1 '[  FAILED  ] 1 test.\n' 0 ''
make_program tracer_then_passes 134 "$tracer" 0 '[  PASSED  ] 1 test.\n'
make_program tracer_then_fails 134 "$tracer" 1 '[  FAILED  ] 1 test.\n'
make_program tracer_with_leaks 134 "$leak" 0 ''
make_program aborts 134 'Tracer caught signal 11 but no fatal error line\n' 0 ''
check passes 0 1
check fails 1 1
check tracer_then_passes 0 2
check tracer_then_fails 1 2
check tracer_with_leaks 134 1
check aborts 134 1
# The program's arguments reach it unchanged, blanks and all.
cat > "$dir/args" <<SCRIPT
#!/bin/sh
[ "\$#" -eq 2 ] && [ "\$1" = "a b" ] && [ "\$2" = '\$(x);' ]
SCRIPT
chmod +x "$dir/args"
if "$wrapper" "$dir/args" "a b" '$(x);'; then echo "ok args"; else echo "FAIL args"; failures=$((failures + 1)); fi
[ "$failures" -eq 0 ]
