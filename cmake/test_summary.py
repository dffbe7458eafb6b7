"""The closing lines of `make test`: the ten slowest tests of a ctest run, the wall time since
`make` started (the build included) and the count of passed and failed tests, read from the
JUnit file ctest writes (--output-junit).

usage: test_summary.py JUNIT_XML START_EPOCH_SECONDS
"""
import sys
import time
import xml.etree.ElementTree as ET


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: test_summary.py JUNIT_XML START_EPOCH_SECONDS\n")
        return 2
    try:
        root = ET.parse(argv[1]).getroot()
    except (OSError, ET.ParseError) as e:
        sys.stderr.write("test_summary.py: cannot read %s: %s\n" % (argv[1], e))
        return 1
    cases = []
    failed = 0
    for case in root.iter("testcase"):
        try:
            seconds = float(case.get("time", "0"))
        except ValueError:
            seconds = 0.0
        status = case.get("status", "run")
        bad = status == "fail" or case.find("failure") is not None or case.find("error") is not None
        skipped = not bad and (status not in ("run", "") or case.find("skipped") is not None)
        if bad:
            failed += 1
        cases.append((seconds, case.get("name", "?"), "failed" if bad else "skipped" if skipped else "passed"))
    cases.sort(key=lambda c: -c[0])
    print("The ten slowest tests:")
    for seconds, name, status in cases[:10]:
        shown = name if len(name) <= 110 else name[:107] + "..."
        print("  %8.1f s  %s%s" % (seconds, shown, "" if status == "passed" else "  (" + status + ")"))
    print("Test time, all tests added up: %.0f s" % sum(c[0] for c in cases))
    wall = time.time() - float(argv[2])
    print("make test wall time (build included): %d min %02d s" % (wall // 60, wall % 60))
    passed = sum(1 for c in cases if c[2] == "passed")
    skipped = sum(1 for c in cases if c[2] == "skipped")
    print("tests: %d passed, %d failed" % (passed, failed) + (", %d skipped" % skipped if skipped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
