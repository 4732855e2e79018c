#!/usr/bin/env python3
"""Reference values for the pooling tests, computed with mpmath at 50 digits.

For each set of weighted Betas it writes the linear pool's distribution
function and density at fixed x, its quantiles at 5, 10, 25, 50, 75, 90 and
95 % (bisection on the mixture's distribution function, with mpmath's own
regularized incomplete beta function), its mean and sd from the mixture's
first two raw moments, and the log pool's shapes from the formula
a = sum of w·a, b = sum of w·b with the weights normalised.

Writes tests/session/pool_reference.tsv (or the file named on the command
line), which tests/session/PoolTest.cpp reads:
    case  components  quantity  argument  value
components: weight:a:b separated by spaces; quantity: cdf, density,
quantile (argument p in percent), mean, sd, logpool-a, logpool-b.
No case asks for a quantile where the mixture's distribution function is
flat at that level (two experts whose masses do not overlap, the level equal
to the first one's weight): in double arithmetic every x of the flat stretch
gives the level, so such a quantile cannot be compared digit by digit.
Run: python3 tests/reference/pool_reference.py
"""
import os
import sys

from mpmath import mp, mpf, betainc, beta as beta_fn, sqrt, nstr

mp.dps = 50

# (name, [(weight, a, b), ...]); weights need not sum to 1.
CASES = [
    ("three-equal", [("1", "2", "8"), ("1", "5", "5"), ("1", "1.5", "3")]),
    ("three-weighted", [("1", "0.5", "0.5"), ("2", "3", "12"), ("3", "20", "30")]),
    ("single", [("1", "2", "3")]),
    ("apart", [("1", "2", "200"), ("1.5", "200", "2")]),
    ("small-shapes", [("2", "0.2", "5"), ("1", "4", "0.3")]),
    ("close", [("1", "10", "10"), ("1", "10.5", "10")]),
    ("steep-tail", [("1", "0.05", "1"), ("1", "50", "50")]),
    ("concentrated", [("0.3", "2.43646", "5433.18"), ("0.7", "40", "160")]),
    ("unnormalised", [("30", "3", "7"), ("70", "7", "3")]),
]
XS = ["0.001", "0.01", "0.1", "0.3", "0.5", "0.7", "0.9", "0.99"]
PERCENTS = ["5", "10", "25", "50", "75", "90", "95"]


def normalised(components):
    total = sum(mpf(w) for w, _, _ in components)
    return [(mpf(w) / total, mpf(a), mpf(b)) for w, a, b in components]


def cdf(comps, x):
    return sum(w * betainc(a, b, 0, x, regularized=True) for w, a, b in comps)


def density(comps, x):
    return sum(w * x ** (a - 1) * (1 - x) ** (b - 1) / beta_fn(a, b) for w, a, b in comps)


def quantile(comps, p):
    # Bisection on log x: every step halves the bracket's ratio, so tiny
    # quantiles come out to full relative precision too.
    lo, hi = mpf(10) ** -300, 1 - mpf(10) ** -40
    for _ in range(400):
        mid = sqrt(lo * hi) if hi / lo > 2 else (lo + hi) / 2
        if cdf(comps, mid) < p:
            lo = mid
        else:
            hi = mid
        if hi - lo <= hi * mpf(10) ** -35:
            break
    return (lo + hi) / 2


def moments(comps):
    m1 = sum(w * a / (a + b) for w, a, b in comps)
    m2 = sum(w * a * (a + 1) / ((a + b) * (a + b + 1)) for w, a, b in comps)
    return m1, sqrt(m2 - m1 * m1)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "session",
                                                            "pool_reference.tsv")
    rows = ["# Written by tests/reference/pool_reference.py (mpmath, 50 digits); do not edit.",
            "# case\tcomponents\tquantity\targument\tvalue"]
    for name, components in CASES:
        comps = normalised(components)
        text = " ".join(":".join(c) for c in components)

        def row(quantity, argument, value):
            rows.append("\t".join([name, text, quantity, argument, nstr(value, 25)]))

        for x in XS:
            row("cdf", x, cdf(comps, mpf(x)))
            row("density", x, density(comps, mpf(x)))
        for p in PERCENTS:
            row("quantile", p, quantile(comps, mpf(p) / 100))
        mean, sd = moments(comps)
        row("mean", "-", mean)
        row("sd", "-", sd)
        row("logpool-a", "-", sum(w * a for w, a, _ in comps))
        row("logpool-b", "-", sum(w * b for w, _, b in comps))
    with open(out, "w") as f:
        f.write("\n".join(rows) + "\n")
    print("wrote %d rows to %s" % (len(rows) - 2, out))


if __name__ == "__main__":
    main()
