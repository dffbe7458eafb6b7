#!/usr/bin/python3
# Fits one of the four nonlinear scatter-data models to a point file with
# scipy.optimize.curve_fit (MINPACK's Levenberg-Marquardt), from the editor's starting values:
# a = the first y, b = 0.5, c = the last y, d = 0.5. Tolerances are tightened far below
# scipy's defaults so that the answer is the minimum itself, not where a looser test stopped.
# Usage: fit_with_scipy.py MODEL POINTS OUT; OUT receives the fitted parameters on one line and
# the sum of squared residuals on the next, with 17 significant digits.
import sys

import numpy as np
from scipy.optimize import curve_fit

MODELS = {
    "power_law": (lambda x, a, b: a * x**b, 2),
    "power_law_offset": (lambda x, a, b, c: a * x**b + c, 3),
    "two_term_power_law": (lambda x, a, b, c, d: a * x**b + c * x**d, 4),
    "exponential_offset": (lambda x, a, b, c: a * np.exp(b * x) + c, 3),
}

model, count = MODELS[sys.argv[1]]
data = np.loadtxt(sys.argv[2], ndmin=2)
x, y = data[:, 0], data[:, 1]
start = [y[0], 0.5, y[-1], 0.5][:count]
tol = 1e-15
params, _ = curve_fit(model, x, y, p0=start, method="lm", ftol=tol, xtol=tol, gtol=tol, maxfev=200000)
ssr = float(np.sum((y - model(x, *params)) ** 2))
with open(sys.argv[3], "w") as out:
    out.write(" ".join("%.17g" % p for p in params) + "\n")
    out.write("%.17g\n" % ssr)
