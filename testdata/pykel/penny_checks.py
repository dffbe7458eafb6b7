
# What the run left, checked from the script itself: K_I along the front against the embedded
# penny's closed form 2 sigma sqrt(a / pi) and against the digits the SIF table printed, in the
# history taken now and in the same history after CloseModel.
import csv
import decimal
import math

SIGMA, A = 100.0, 2.0
KI_CLOSED = 2.0 * SIGMA * math.sqrt(A / math.pi)


def printed_match(text, value):
    # `value` rounds to `text` at the printed precision: within half a unit of its last digit.
    half = decimal.Decimal(1).scaleb(decimal.Decimal(text.strip()).as_tuple().exponent) / 2
    return abs(decimal.Decimal(value) - decimal.Decimal(text.strip())) <= half


def front_ks(q):
    # (NPos, K_I) of every point of the front of the history's last step.
    (front,) = q.Step[-1].Front
    return [(p.NPos, p.K().x) for p in front.Point]


def check_front(ks, rows, when):
    if len(ks) != len(rows):
        raise SystemExit("%s: %d front points, %d table rows" % (when, len(ks), len(rows)))
    for (npos, ki), row in zip(ks, rows):
        # The penny's front is closed: it has no ends, every point is interior.
        if abs(ki - KI_CLOSED) > 0.03 * KI_CLOSED:
            raise SystemExit("%s: K_I %r at %r, closed form %r" % (when, ki, npos, KI_CLOSED))
        if not printed_match(row["NCoord"], npos) or not printed_match(row["KI"], ki):
            raise SystemExit("%s: point (%r, %r), table row %r" % (when, npos, ki, row))


with open("k.csv", newline="") as table:
    ROWS = list(csv.DictReader(table))
history = kel.GetQuillon()
before = front_ks(history)
check_front(before, ROWS, "before CloseModel")
kel.CloseModel()
# The history taken is a copy: closing the model leaves it whole. The core's own history is gone.
check_front(front_ks(history), ROWS, "after CloseModel")
if front_ks(history) != before:
    raise SystemExit("the history taken changed with CloseModel")
# GetQuillon then gives the empty history of a fresh core: no steps, no start, no load steps.
empty = kel.GetQuillon()
if (empty.Step, empty.StartPoint, empty.StartLength, empty.NumLoadSteps()) != ((), None, None, 0):
    raise SystemExit("after CloseModel the core still has a history: %r" % (empty.Step,))
print("penny checks passed: %d points" % len(before))
