"""Maximize: the largest value of a function of one variable on an interval, for user hook
files (for example the kink angle of largest energy release rate)."""

import math

_GOLD = (math.sqrt(5.0) - 1.0) / 2.0


def Maximize(func, low, high, tol=1e-8, samples=16):
    """Returns (x, func(x)) of the largest value of func on [low, high]: a coarse scan of
    `samples` intervals, then a golden-section search in the best bracket."""
    if high < low:
        low, high = high, low
    step = (high - low) / samples
    best = max(range(samples + 1), key=lambda i: func(low + i * step))
    a = max(low, low + (best - 1) * step)
    b = min(high, low + (best + 1) * step)
    c = b - _GOLD * (b - a)
    d = a + _GOLD * (b - a)
    fc, fd = func(c), func(d)
    while abs(b - a) > tol * max(1.0, abs(a) + abs(b)):
        if fc > fd:
            b, d, fd = d, c, fc
            c = b - _GOLD * (b - a)
            fc = func(c)
        else:
            a, c, fc = c, d, fd
            d = a + _GOLD * (b - a)
            fd = func(d)
    x = 0.5 * (a + b)
    return x, func(x)
