"""Times KELApp.SetDisplayUnits against a bare extension function taking the same keywords, in
one run, and prints both and their ratio (the goal: within 20 times the bare call)."""
import os
import sys
import tempfile
import timeit

os.environ["HOME"] = tempfile.mkdtemp(prefix="pykel_bench_home_")
os.environ.pop("USERPROFILE", None)

import PyKEL  # noqa: E402
import pykel_bare  # noqa: E402


def best(stmt, number):
    return min(timeit.repeat(stmt, number=number, repeat=7)) / number


def main():
    kel = PyKEL.KELApp()
    bare = pykel_bare.SetDisplayUnits
    ours = kel.SetDisplayUnits
    number = 20000
    tOurs = best(lambda: ours(model_length="IN", model_stress="KSI"), number)
    tBare = best(lambda: bare(model_length="IN", model_stress="KSI"), number)
    ratio = tOurs / tBare
    print("KELApp.SetDisplayUnits  %8.3f us" % (tOurs * 1e6))
    print("bare keyword function   %8.3f us" % (tBare * 1e6))
    print("ratio                   %8.1f (goal: within 20)" % ratio)
    return 0 if ratio <= 20.0 else 1


if __name__ == "__main__":
    sys.exit(main())
