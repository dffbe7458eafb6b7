# Marker stand-in of the OxBOLT command: leaves F.out.h5m for "-i F" (the system reads no OxBOLT
# results; the file only shows that the run happened).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import standin_common as sc  # noqa: E402

PROGRAM = "oxbolt"
USAGE = "-i BASE"


def main(argv):
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    a = argv[1:]
    if len(a) != 2 or a[0] != "-i" or not a[1]:
        sc.usage(PROGRAM, USAGE)
    if sc.fail_requested():
        sys.stderr.write("OxBOLT stand-in: the run failed on request (KEL_STANDIN_FAIL=1)\n")
        return 1
    if not sc.results_left_out():
        sc.write_text(a[1] + ".out.h5m", "stand-in OxBOLT results marker for %s\n" % a[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
