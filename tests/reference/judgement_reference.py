#!/usr/bin/env python3
"""Reference fits for judgement sets, computed with mpmath at 40 digits.

Writes tests/reference/judgement_cases.tsv, which tests/fit/JudgementTableTest
reads. Every Beta here comes from this script's own searches over the
incomplete beta function of fit_reference.py (a continued fraction at 40
digits), not from the program or the library it uses:

  * exact two-quantile roots: nested bisection (for each a the b meeting the
    lower statement, then a meeting the upper), polished by Newton's method;
  * least squares: a grid over ln a and ln b in double precision for the
    global basin, then Newton's method on the gradient at 40 digits;
  * mode and mean families: every sign change on a fine grid of ln k, each
    polished; no root: the extreme of F along the family;
  * moments: the closed form; maximum entropy: golden-section search over
    the mean with the total solved for the mass.

Rows: line, outcome, method, a, b, tolerance (relative, for a and b),
alternatives ("a:b" separated by ";", "-" for none), fitted percent of the
first mass judgement ("-" when not checked), and for errors a phrase the
message must contain.
Run: python3 tests/reference/judgement_reference.py
"""
import math
import os
import sys

from mpmath import mp, mpf, exp, log, sqrt, findroot, psi, loggamma, diff

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fit_reference import ibeta, quantile  # noqa: E402

mp.dps = 40
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "judgement_cases.tsv")


def fcf(a, b, x):
    """ibeta in double precision (for grid scans only)."""
    if x <= 0:
        return 0.0
    if x >= 1:
        return 1.0
    lbeta = math.lgamma(a + b) - math.lgamma(a) - math.lgamma(b)
    front = math.exp(lbeta + a * math.log(x) + b * math.log1p(-x))

    def cf(a, b, x):
        tiny = 1e-300
        c, d = 1.0, 1 - (a + b) * x / (a + 1)
        d = 1 / (tiny if abs(d) < tiny else d)
        h = d
        for m in range(1, 100000):
            m2 = 2 * m
            for aa in (m * (b - m) * x / ((a - 1 + m2) * (a + m2)),
                       -(a + m) * (a + b + m) * x / ((a + m2) * (a + 1 + m2))):
                d = 1 + aa * d
                d = 1 / (tiny if abs(d) < tiny else d)
                c = 1 + aa / c
                c = tiny if abs(c) < tiny else c
                h *= d * c
            if abs(d * c - 1) < 1e-15:
                return h
        return h

    if x < (a + 1) / (a + b + 2):
        return front * cf(a, b, x) / a
    return 1 - front * cf(b, a, 1 - x) / b


def show(v):
    return mp.nstr(mpf(v), 20)


# ---- exact two-quantile roots ---------------------------------------------

def b_for(a, x, p, lo=-14, hi=28, steps=200):
    # ibeta(a, b, x) rises with b: bisection on ln b.
    lo, hi = mpf(lo), mpf(hi)
    for _ in range(steps):
        mid = (lo + hi) / 2
        if ibeta(a, exp(mid), x) < p:
            lo = mid
        else:
            hi = mid
    return exp((lo + hi) / 2)


def exact_pair(x1, p1, x2, p2):
    x1, p1, x2, p2 = mpf(x1), mpf(p1), mpf(x2), mpf(p2)
    # Coarse nested bisection (in double precision digits), then Newton.
    mp.dps = 20
    lo, hi = mpf(-14), mpf(28)
    g_lo = ibeta(exp(lo), b_for(exp(lo), x1, p1, steps=60), x2) - p2
    for _ in range(45):
        mid = (lo + hi) / 2
        g = ibeta(exp(mid), b_for(exp(mid), x1, p1, steps=60), x2) - p2
        if (g < 0) == (g_lo < 0):
            lo, g_lo = mid, g
        else:
            hi = mid
    u0 = (lo + hi) / 2
    v0 = log(b_for(exp(u0), x1, p1, steps=60))
    mp.dps = 40
    u, v = findroot([lambda u, v: ibeta(exp(u), exp(v), x1) - p1,
                     lambda u, v: ibeta(exp(u), exp(v), x2) - p2], (u0, v0))
    return exp(u), exp(v)


# ---- least squares --------------------------------------------------------

def least_squares(points):
    """points: (x, p, w). Global basin from a grid, then Newton on the
    gradient of the sum."""
    best = None
    k = 0.2
    for i in range(int(-8 / k), int(14 / k) + 1):
        for j in range(int(-8 / k), int(14 / k) + 1):
            a, b = math.exp(i * k), math.exp(j * k)
            s = sum(w * (fcf(a, b, x) - p) ** 2 for x, p, w in points)
            if best is None or s < best[0]:
                best = (s, i * k, j * k)
    pts = [(mpf(x), mpf(p), mpf(w)) for x, p, w in points]

    def total(u, v):
        return sum(w * (ibeta(exp(u), exp(v), x) - p) ** 2 for x, p, w in pts)

    mp.dps = 40
    u, v = findroot([lambda u, v: diff(lambda t: total(t, v), u),
                     lambda u, v: diff(lambda t: total(u, t), v)],
                    (mpf(best[1]), mpf(best[2])))
    # The polished point must be the grid's basin, not a neighbour's.
    assert total(u, v) <= total(mpf(best[1]), mpf(best[2]))
    return exp(u), exp(v)


# ---- families -------------------------------------------------------------

def family(kind, centre):
    c = mpf(centre)
    if kind == "mode":
        return lambda t: (1 + c * exp(t), 1 + (1 - c) * exp(t))
    return lambda t: (c * exp(t), (1 - c) * exp(t))


def mass(ab, lo, hi):
    a, b = ab
    return ibeta(a, b, hi) - (ibeta(a, b, lo) if lo > 0 else 0)


def family_roots(kind, centre, lo, hi, p):
    """Every root in ln k of the mass along the family (fine grid of 0.05)."""
    f = family(kind, centre)
    lo, hi, p = mpf(lo), mpf(hi), mpf(p)
    g = lambda t: mass(f(t), lo, hi) - p  # noqa: E731
    mp.dps = 20
    ts = [mpf(-9) + mpf(i) / 20 for i in range(0, 20 * 36 + 1)]
    gs = [g(t) for t in ts]
    mp.dps = 40
    roots = []
    for t0, t1, g0, g1 in zip(ts, ts[1:], gs, gs[1:]):
        if (g0 < 0) != (g1 < 0):
            roots.append(findroot(g, (t0, t1), solver="anderson"))
    return [f(t) for t in roots], f, g


def family_closest(kind, centre, lo, hi, p):
    """No root: the member where the mass is nearest p (an extreme of it)."""
    f = family(kind, centre)
    lo, hi, p = mpf(lo), mpf(hi), mpf(p)
    mp.dps = 20
    ts = [mpf(-9) + mpf(i) / 20 for i in range(0, 20 * 36 + 1)]
    best = min(ts, key=lambda t: abs(mass(f(t), lo, hi) - p))
    mp.dps = 40
    t = findroot(lambda t: diff(lambda s: mass(f(s), lo, hi), t), best)
    return f(t), 100 * mass(f(t), lo, hi)


# ---- maximum entropy ------------------------------------------------------

def entropy(a, b):
    lnb = loggamma(a) + loggamma(b) - loggamma(a + b)
    return lnb - (a - 1) * psi(0, a) - (b - 1) * psi(0, b) + (a + b - 2) * psi(0, a + b)


def max_entropy(lo, hi, p):
    lo, hi, p = mpf(lo), mpf(hi), mpf(p)

    def best_total(s):
        m = 1 / (1 + exp(-s))
        g = lambda t: mass((m * exp(t), (1 - m) * exp(t)), lo, hi) - p  # noqa: E731
        ts = [mpf(-7) + mpf(i) / 4 for i in range(0, 4 * 30 + 1)]
        gs = [g(t) for t in ts]
        found = None
        for t0, t1, g0, g1 in zip(ts, ts[1:], gs, gs[1:]):
            if (g0 < 0) != (g1 < 0):
                t = findroot(g, (t0, t1), solver="anderson")
                a, b = m * exp(t), (1 - m) * exp(t)
                h = entropy(a, b)
                if found is None or h > found[0]:
                    found = (h, a, b)
        return found

    mp.dps = 25
    grid = [mpf(i) / 4 for i in range(-24, 25)]
    vals = [(best_total(s), s) for s in grid]
    vals = [(v, s) for v, s in vals if v is not None]
    _, s0 = max(vals, key=lambda vs: vs[0][0])
    # Golden section on the entropy over s between the neighbours.
    lo_s, hi_s = s0 - mpf(0.25), s0 + mpf(0.25)
    golden = (sqrt(5) - 1) / 2
    for _ in range(70):
        c = hi_s - golden * (hi_s - lo_s)
        d = lo_s + golden * (hi_s - lo_s)
        if best_total(c)[0] > best_total(d)[0]:
            hi_s = d
        else:
            lo_s = c
    mp.dps = 40
    _, a, b = best_total((lo_s + hi_s) / 2)
    return a, b


# ---- the table ------------------------------------------------------------

ROWS = []


def row(line, outcome, method, a="-", b="-", tol="-", alts="-", fitted="-", phrase="-"):
    ROWS.append([line, outcome, method, a if a == "-" else show(a), b if b == "-" else show(b),
                 tol, alts, fitted if fitted == "-" else show(fitted), phrase])


def alts_text(pairs):
    return ";".join(show(a) + ":" + show(b) for a, b in pairs) or "-"


def main():
    # Quartiles 0.3 / 0.5 / 0.7.
    a, b = least_squares([(0.3, 0.25, 1), (0.5, 0.5, 1), (0.7, 0.75, 1)])
    assert abs(a - mpf("1.528419")) < 1e-6 and abs(a - b) < 1e-12
    row("q 25 0.3 q 50 0.5 q 75 0.7", "fit", "least squares", a, b, "1e-7")

    # The 2.5 %, 50 % and 97.5 % points of Beta(2, 3), to 17 digits.
    xs = [mp.nstr(quantile(2, 3, p), 17) for p in ("0.025", "0.5", "0.975")]
    pts = [(float(x), p, 1) for x, p in zip(xs, (0.025, 0.5, 0.975))]
    a, b = least_squares(pts)
    assert abs(a - 2) < 1e-9 and abs(b - 3) < 1e-9
    row("q 2.5 %s q 50 %s q 97.5 %s" % tuple(xs), "fit", "least squares", a, b, "1e-7")

    # Four points of about Beta(5, 20).
    pts = [(0.16, 0.336584, 1), (0.20, 0.540123, 1), (0.24, 0.716622, 1), (0.28, 0.843996, 1)]
    a, b = least_squares(pts)
    assert abs(a - 5) < 1e-3 and abs(b - 20) < 1e-3
    row("q 33.6584 0.16 q 54.0123 0.20 q 71.6622 0.24 q 84.3996 0.28", "fit", "least squares",
        a, b, "1e-7")

    # Weighted least squares that cannot meet every quantile.
    pts = [(0.1, 0.10, 2), (0.2, 0.50, 1), (0.25, 0.60, 1), (0.6, 0.95, 0.5)]
    a, b = least_squares(pts)
    row("q 10 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5", "approximate", "least squares", a, b,
        "1e-7")

    # Exactly two quantiles: the exact root, including the two the
    # calculator's own path misses.
    for line, (x1, p1, x2, p2) in [
            ("q 5 0.0001 q 95 0.001", ("0.0001", "0.05", "0.001", "0.95")),
            ("q 49 0.5 q 51 0.5001", ("0.5", "0.49", "0.5001", "0.51")),
            ("q 5 0.2 q 95 0.6", ("0.2", "0.05", "0.6", "0.95")),
            ("q 10 0.001 q 90 0.999", ("0.001", "0.1", "0.999", "0.9"))]:
        a, b = exact_pair(x1, p1, x2, p2)
        row(line, "fit", "least squares", a, b, "1e-10")

    # Mode with one quantile: one root, two roots, none.
    roots, _, _ = family_roots("mode", "0.2", 0, "0.4", "0.95")
    assert len(roots) == 1
    row("mode 0.2 q 95 0.4", "fit", "mode family", *roots[-1], "1e-10")
    roots, _, _ = family_roots("mode", "0.2", 0, "0.15", "0.2")
    assert len(roots) == 2
    row("mode 0.2 q 20 0.15", "fit", "mode family", *roots[-1], "1e-10", alts_text(roots[:-1]))
    ab, fitted = family_closest("mode", "0.2", 0, "0.15", "0.5")
    row("mode 0.2 q 50 0.15", "approximate", "mode family", *ab, "1e-8", fitted=fitted)

    # Mean with one quantile.
    roots, _, _ = family_roots("mean", "0.2", 0, "0.4", "0.9")
    row("mean 0.2 q 90 0.4", "fit", "mean family", *roots[-1], "1e-10",
        alts_text(roots[:-1]))

    # Mode and mean with several quantiles: least squares within the family.
    for kind, centre, pts, line in [
            ("mode", "0.25", [(0.2, 0.3, 1), (0.45, 0.9, 1)], "mode 0.25 q 30 0.2 q 90 0.45"),
            ("mean", "0.3", [(0.2, 0.25, 1), (0.5, 0.9, 1)], "mean 0.3 q 25 0.2 q 90 0.5")]:
        f = family(kind, centre)
        pm = [(mpf(x), mpf(p), mpf(w)) for x, p, w in pts]
        total = lambda t: sum(w * (mass(f(t), 0, x) - p) ** 2 for x, p, w in pm)  # noqa: E731
        mp.dps = 20
        grid = [mpf(-9) + mpf(i) / 20 for i in range(0, 20 * 36 + 1)]
        t0 = min(grid, key=total)
        mp.dps = 40
        t = findroot(lambda t: diff(total, t), t0)
        row(line, "approximate", kind + " family", *f(t), "1e-8")

    # Mean with sd: moments.
    m, s = mpf("0.3"), mpf("0.1")
    n = m * (1 - m) / s ** 2 - 1
    row("mean 0.3 sd 0.1", "fit", "moments", m * n, (1 - m) * n, "1e-12")
    m, s = mpf("0.02"), mpf("0.001")
    n = m * (1 - m) / s ** 2 - 1
    row("mean 0.02 sd 0.001", "fit", "moments", m * n, (1 - m) * n, "1e-12")

    # Within alone: maximum entropy, more and less mass than the uniform.
    for line, (lo, hi, p) in [("within 0.2 0.6 90", ("0.2", "0.6", "0.9")),
                              ("within 0.2 0.6 30", ("0.2", "0.6", "0.3"))]:
        a, b = max_entropy(lo, hi, p)
        row(line, "fit", "maximum entropy", a, b, "1e-5")

    # Within with a mode or a mean: the member meeting the mass.
    roots, _, _ = family_roots("mode", "0.2", "0.1", "0.4", "0.8")
    row("mode 0.2 within 0.1 0.4 80", "fit", "mode family", *roots[-1], "1e-10",
        alts_text(roots[:-1]))
    roots, _, _ = family_roots("mean", "0.5", "0.4", "0.6", "0.5")
    row("mean 0.5 within 0.4 0.6 50", "fit", "mean family", *roots[-1], "1e-10",
        alts_text(roots[:-1]))

    # Errors: bad input, and sets without a method.
    for line, phrase in [
            ("q 25 0.4 q 75 0.3", "do not rise together"),
            ("q 25 0.3 q 75 0.3", "same x"),
            ("q 50 0.3 q 50 0.4", "do not rise together"),
            ("q 25 1.2 q 75 0.5", "between 0 and 1"),
            ("q 25 0 q 75 0.5", "between 0 and 1"),
            ("mode 1 q 50 0.3", "between 0 and 1"),
            ("mean -0.1 sd 0.1", "between 0 and 1"),
            ("within 0.6 0.2 90", "L must be below the upper end U"),
            ("within 0.2 1.5 90", "between 0 and 1"),
            ("q 0 0.2 q 50 0.5", "between 0 and 100"),
            ("q 25 0.2 q 100 0.5", "between 0 and 100"),
            ("within 0.2 0.6 120", "between 0 and 100"),
            ("q 25 0.2 w 0 q 75 0.5", "above 0"),
            ("q 25 0.2 w -1 q 75 0.5", "above 0"),
            ("q 25 0.2 quartile 75 0.5", "word 4 ('quartile') is not a judgement"),
            ("q 25 0.2 q 75 abc", "word 6 ('abc')"),
            ("q 25 nan q 75 0.5", "NaN"),
            ("q 25 0.2 q 75 inf", "infinity"),
            ("q 25 0.2 q 75 1e999", "too large"),
            ("q 25 0.2 q 75", "needs 2 numbers"),
            ("w 2 q 25 0.2", "must come directly after"),
            ("", "empty"),
            ("q 25 0.2", "a single quantile"),
            ("sd 0.1 q 25 0.2 q 75 0.5", "sd"),
            ("mode 0.2 mode 0.3 q 50 0.3", "more than one mode"),
            ("mode 0.2 mean 0.3 q 50 0.3", "mode and mean together"),
            ("mean 0.3 sd 0.5", "too large for the mean"),
            ("mode 0.3", "alone"),
            ("within 0.2 0.6 90 q 50 0.3", "within with quantiles")]:
        row(line, "error", "-", phrase=phrase)

    with open(OUT, "w") as f:
        f.write("# Generated by tests/reference/judgement_reference.py; do not edit.\n")
        f.write("# line\toutcome\tmethod\ta\tb\ttolerance\talternatives\tfitted\terror\n")
        for r in ROWS:
            f.write("\t".join(r) + "\n")
    print("wrote %d rows to %s" % (len(ROWS), OUT))


if __name__ == "__main__":
    main()
