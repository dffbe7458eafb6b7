# Stand-in of the aprepro preprocessor: "aprepro INPUT OUTPUT" copies INPUT to OUTPUT byte for
# byte (the stand-in knows no aprepro commands; the copy only shows which files the run named).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import standin_common as sc  # noqa: E402

PROGRAM = "aprepro"
USAGE = "INPUT OUTPUT"


def main(argv):
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    a = argv[1:]
    if len(a) != 2 or not a[0] or not a[1]:
        sc.usage(PROGRAM, USAGE)
    if sc.fail_requested():
        sys.stderr.write("aprepro stand-in: failed on request (KEL_STANDIN_FAIL=1)\n")
        return 1
    try:
        with open(a[0], "rb") as f:
            data = f.read()
    except OSError as e:
        sys.stderr.write("aprepro stand-in: cannot read %s: %s\n" % (a[0], e))
        return 1
    with open(a[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
