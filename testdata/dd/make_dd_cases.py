#!/usr/bin/env python3
"""Writes dd_cases.txt: random double-double operand pairs with the exact results of
a + b, a - b, a * b, a / b and sqrt(|a|), for the tests of KTools::DDValue.

Exact values are rational (fractions.Fraction); the square root is the integer square root
of the rational scaled by 2^(2 * 600), so its error is far below 2^-300 relative. Each exact
value x is written as three doubles e0 + e1 + e2, each the nearest double to what the
previous ones leave over, so e0 + e1 + e2 is within about 2^-159 |x| of x.

Every number is written with float.hex so that the file round-trips bit for bit.
Line layout (blank-separated):
  a.hi a.lo b.hi b.lo  add(e0 e1 e2)  sub(...)  mul(...)  div(...)  sqrt(...)
Run: python3 make_dd_cases.py > dd_cases.txt
"""
import math
import random
from fractions import Fraction

CASE_COUNT = 2000
SEED = 20111


def operand(rng):
    """A normalised pair: |lo| at most a quarter ulp of hi, so hi is the double nearest hi + lo."""
    e = rng.randint(-40, 40)
    hi = math.ldexp(rng.uniform(1.0, 2.0), e)
    if rng.random() < 0.5:
        hi = -hi
    if rng.random() < 0.1:
        return hi, 0.0
    # hi lies in [2^e, 2^(e+1)); its ulp is 2^(e-52). Keep |lo| below 2^(e-54).
    lo = math.ldexp(rng.uniform(0.5, 1.0), e - 54 - rng.randint(0, 12))
    if rng.random() < 0.5:
        lo = -lo
    return hi, lo


def split3(x):
    e0 = float(x)
    r = x - Fraction(e0)
    e1 = float(r)
    r -= Fraction(e1)
    e2 = float(r)
    return e0, e1, e2


def exact_sqrt(x):
    """sqrt of a non-negative Fraction to about 600 bits beyond the binary point of x's scale."""
    scale = 600
    num = x.numerator * x.denominator
    root = math.isqrt(num << (2 * scale))
    return Fraction(root, x.denominator << scale)


def main():
    rng = random.Random(SEED)
    for _ in range(CASE_COUNT):
        ahi, alo = operand(rng)
        bhi, blo = operand(rng)
        a = Fraction(ahi) + Fraction(alo)
        b = Fraction(bhi) + Fraction(blo)
        results = [a + b, a - b, a * b, a / b, exact_sqrt(abs(a))]
        fields = [ahi, alo, bhi, blo]
        for r in results:
            fields.extend(split3(r))
        print(" ".join(float.hex(f) for f in fields))


if __name__ == "__main__":
    main()
