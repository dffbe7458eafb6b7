# Marker stand-in of the SIERRA command: leaves F.e for "-j N adagio -i F.i" (the system reads
# no SIERRA results itself; the file only shows that the run happened).
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

import standin_common as sc  # noqa: E402

PROGRAM = "sierra"
USAGE = "-j N adagio -i DECK.i"


def main(argv):
    sc.record_call(PROGRAM, argv[1:])
    sc.end_by_signal_if_requested()
    sc.sleep_if_requested()
    a = argv[1:]
    if (len(a) != 5 or a[0] != "-j" or not a[1].isdigit() or int(a[1]) < 1 or a[2] != "adagio" or a[3] != "-i"
            or not a[4].endswith(".i") or len(a[4]) < 3):
        sc.usage(PROGRAM, USAGE)
    if sc.fail_requested():
        sys.stderr.write("SIERRA stand-in: adagio failed on request (KEL_STANDIN_FAIL=1)\n")
        return 1
    if not sc.results_left_out():
        sc.write_text(a[4][:-2] + ".e", "stand-in SIERRA results marker for %s\n" % a[4])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
