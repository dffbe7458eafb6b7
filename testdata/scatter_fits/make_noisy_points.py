#!/usr/bin/python3
# Writes the noisy point sets the scatter-data fits are checked on: for each of the four
# nonlinear models, known parameters evaluated at fixed x and disturbed by Gaussian noise from
# a seeded generator, so that running this again gives the same files. One "x y" line a point,
# each number with 17 significant digits so that every reader sees the same doubles.
import numpy as np

rng = np.random.RandomState(20261221)

def write(name, xs, ys):
    with open(name, "w", newline="\n") as f:
        for x, y in zip(xs, ys):
            f.write("%.17g %.17g\n" % (x, y))

x = np.linspace(1.0, 20.0, 25)
write("power_law.txt", x, 5.0 * x**0.7 * (1.0 + 0.03 * rng.standard_normal(x.size)))
write("power_law_offset.txt", x, 5.0 * x**0.7 + 10.0 + 0.2 * rng.standard_normal(x.size))
# Well apart exponents: from the equal starting exponents the fit must still separate them.
x = np.linspace(1.0, 10.0, 30)
write("two_term_power_law.txt", x, 10.0 * x**0.3 + 0.05 * x**2.5 + 0.1 * rng.standard_normal(x.size))
x = np.linspace(0.0, 8.0, 30)
write("exponential_offset.txt", x, 2.0 * np.exp(0.35 * x) + 4.0 + 0.1 * rng.standard_normal(x.size))
