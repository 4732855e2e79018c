#!/usr/bin/env python3
"""Reference values for the fit tests, computed with mpmath at 40 digits.

The regularized incomplete beta function is evaluated by its continued
fraction at that precision (not by the program's evaluator and not by the
library the program uses), quantiles by bisection on it.

  * verdicts: for the shape parameters the solver gives (printed by
    `vantrel-solve --digits 21`), the percentage of Beta(a, b) at or below each
    x asked for;
  * shapes: the numbers of Beta(a, b) for shapes with exact a and b.
  * random: `fit_reference.py random before.tsv after.tsv` checks two runs of
    vantrel-solve --digits 21 over the same cases against the percentages
    here and counts the verdicts.
Run: python3 tests/reference/fit_reference.py [random before.tsv after.tsv]
"""
import collections
import sys

from mpmath import mp, mpf, loggamma, log, exp, fabs, sqrt

mp.dps = 40


def _fraction(a, b, x):
    tiny = mpf(10) ** -300
    eps = mpf(10) ** -(mp.dps - 5)
    qab, qap, qam = a + b, a + 1, a - 1
    c = mpf(1)
    d = 1 - qab * x / qap
    d = 1 / (tiny if fabs(d) < tiny else d)
    h = d
    for m in range(1, 10 ** 7):
        m2 = 2 * m
        for aa in (m * (b - m) * x / ((qam + m2) * (a + m2)),
                   -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2))):
            d = 1 + aa * d
            d = 1 / (tiny if fabs(d) < tiny else d)
            c = 1 + aa / c
            c = tiny if fabs(c) < tiny else c
            h *= d * c
        if fabs(d * c - 1) < eps:
            return h
    raise RuntimeError("continued fraction did not converge")


def ibeta(a, b, x):
    a, b, x = mpf(a), mpf(b), mpf(x)
    if x <= 0:
        return mpf(0)
    if x >= 1:
        return mpf(1)
    front = exp(loggamma(a + b) - loggamma(a) - loggamma(b) + a * log(x) + b * log(1 - x))
    if x < (a + 1) / (a + b + 2):
        return front * _fraction(a, b, x) / a
    return 1 - front * _fraction(b, a, 1 - x) / b


def quantile(a, b, p):
    # Bisection on log x below the middle, on log(1 - x) above it, so tiny
    # quantiles and quantiles next to 1 both come out to full precision.
    p = mpf(p)
    if ibeta(a, b, mpf("0.5")) >= p:
        lo, hi = mpf(-700), log(mpf("0.5"))
        for _ in range(400):
            mid = (lo + hi) / 2
            lo, hi = (mid, hi) if ibeta(a, b, exp(mid)) < p else (lo, mid)
        return exp((lo + hi) / 2)
    lo, hi = mpf(-700), log(mpf("0.5"))  # in log(1 - x)
    for _ in range(400):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if ibeta(a, b, 1 - exp(mid)) > p else (lo, mid)
    return 1 - exp((lo + hi) / 2)


def show(v):
    return mp.nstr(v, 17)


VERDICT_CASES = [
    # LQ LX UQ UX a b (as the solver gives them)
    ("5", "0.15", "15", "0.75", "0.478103308705613017082", "0.0614474725443869829178"),
    ("5", "0.0001", "95", "0.001", "4.3104705810546875", "8187.6895294189453125"),
    ("45", "4.73122e-05", "98", "0.000264732", "3.73394680023193359375",
     "32764.2660531997680664"),
    ("40", "2.12944e-05", "90", "9.69295e-05", "3.75464892387390136719",
     "65532.2453510761260986"),
    ("5", "0.2", "95", "0.6", "5.93527035322040319443", "9.22097964677959680557"),
    ("5", "0.5", "95", "0.5001", "130502.71636962890625", "131641.28363037109375"),
    ("50", "0.9", "95", "0.5", "130476.50225830078125", "131667.49774169921875"),
    ("1", "0.001", "1", "0.01", "2.96965924277660912878E-13", "2.99968925566995727136E-15"),
]

SHAPES = [
    # n, m: exact binary fractions, so a = n m and b = n (1 - m) are exact
    ("0.5", "0.875"), ("4", "0.125"), ("4", "0.875"), ("10", "0.25"), ("262144", "0.5"),
    ("2", "0.5"),
]


def verdicts():
    print("# LQ LX UQ UX: percent at or below LX, at or below UX")
    for lq, lx, uq, ux, a, b in VERDICT_CASES:
        print(lq, lx, uq, ux, show(100 * ibeta(a, b, lx)), show(100 * ibeta(a, b, ux)))


def shapes():
    print("# n m: F(0.15) F(0.75) q(0.05) q(0.15) mean sd mode median q(0.95)")
    for n, m in SHAPES:
        a, b = mpf(n) * mpf(m), mpf(n) * (1 - mpf(m))
        mean = a / (a + b)
        sd = sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
        mode = show((a - 1) / (a + b - 2)) if a > 1 and b > 1 else "none"
        print(n, m, *(show(v) for v in (ibeta(a, b, "0.15"), ibeta(a, b, "0.75"),
                                          quantile(a, b, "0.05"), quantile(a, b, "0.15"),
                                          mean, sd)),
              mode, show(quantile(a, b, "0.5")), show(quantile(a, b, "0.95")))


def random_cases(before, after):
    rows_b = [l.rstrip("\n").split("\t") for l in open(before)][1:]
    rows_a = [l.rstrip("\n").split("\t") for l in open(after)][1:]
    counts = collections.Counter()
    worst = []
    for rb, ra in zip(rows_b, rows_a):
        if rb[11] == "error":
            counts[("error", ra[11], "")] += 1
            continue
        a, b = mpf(rb[6]), mpf(rb[7])
        miss = max(fabs(100 * ibeta(a, b, rb[1]) - int(rb[0])),
                   fabs(100 * ibeta(a, b, rb[3]) - int(rb[2])))
        counts[(rb[11], ra[11], "met" if miss < 0.5 else "missed")] += 1
        worst.append((float(miss), " ".join(rb[:4]), rb[11], ra[11]))
    for key, n in sorted(counts.items()):
        print("before %-15s after %-15s statements %-6s %d" % (key + (n,)))
    for w in sorted(worst, reverse=True)[:5]:
        print("worst miss %.2f points: %s (%s -> %s)" % w)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "random":
        random_cases(sys.argv[2], sys.argv[3])
    else:
        verdicts()
        shapes()
