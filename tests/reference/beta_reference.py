#!/usr/bin/env python3
"""Reference values for the special-function tests, computed with mpmath.

Two kinds of reference:
  * exact: the formulas evaluated at 60 significant digits, so the values show
    what the series and continued fraction give without any rounding;
  * ext: the same steps emulated in 64-bit-significand binary arithmetic with
    round-to-nearest (mpmath prec=64), which is the extended format's
    arithmetic; used where a branch or a rounding step decides the outcome.
Run: python3 tests/reference/beta_reference.py
"""
from mpmath import mp, mpf, log, sin, exp, pi, betainc

C = ["76.18009173", "-86.50532033", "24.01409822", "-1.231739516",
     "0.00120858003", "-0.00000536382"]


def lgamma_series(x, prec):
    mp.prec = prec
    x = mpf(x)
    y = x - 1
    t = y + mpf("5.5")
    t = (y + mpf("0.5")) * log(t) - t
    s = mpf(1)
    for c in C:
        y = y + 1
        s = s + mpf(c) / y
    return log(mpf("2.50662827465") * s) + t


def lgamma(x, prec):
    mp.prec = prec
    x = mpf(x)
    if x == 0:
        return mpf(0)
    if x >= 1:
        return lgamma_series(x, prec)
    mp.prec = prec
    pie = mpf("3.1415926535897932385")
    r1 = log(pie * (1 - x))
    r2 = lgamma(2 - x, prec)
    mp.prec = prec
    r3 = log(sin(pie * (1 - x))) + r2
    return r1 - r3


def betacf(a, b, x, prec):
    mp.prec = prec
    am = bm = az = mpf(1)
    qab = a + b
    qap = a + 1
    qam = a - 1
    bz = 1 - qab * x / qap
    for m in range(1, 10001):
        em = mpf(m)
        tem = em + em
        d = ((b - em) * em * x) / ((qam + tem) * (a + tem))
        ap = az + d * am
        bp = bz + d * bm
        d = (-(a + em) * (qab + em) * x) / ((a + tem) * (qap + tem))
        app = ap + d * az
        bpp = bp + d * bz
        aold = az
        am = ap / bpp
        bm = bp / bpp
        az = app / bpp
        bz = mpf(1)
        if mpf("0.000001") * abs(az) > abs(az - aold):
            return az
    raise RuntimeError("no convergence")


def betai(x, a, b, prec):
    mp.prec = prec
    x, a, b = mpf(x), mpf(a), mpf(b)
    if x == 0 or x == 1:
        bt = mpf(0)
    else:
        bt = exp(lgamma(a + b, prec) - lgamma(a, prec) - lgamma(b, prec)
                 + a * log(x) + b * log(1 - x))
        mp.prec = prec
    if x < (a + 1) / (a + b + 2):
        return bt * betacf(a, b, x, prec) / a
    return 1 - bt * betacf(b, a, 1 - x, prec) / b


def show(label, v):
    print(f"{label:40s} {mp.nstr(v, 25)}")


if __name__ == "__main__":
    HI = 200
    for x in ["1", "2", "0.5", "1e-9", "1.5", "10", "100000"]:
        show(f"LogGamma({x}) exact", lgamma(x, HI))
    mp.prec = 64
    show("LogGamma(2^-64) ext", lgamma(mpf(2) ** -64, 64))
    for (x, a, b) in [("0.3", 5, 7), ("0.5", 1, 1), ("0.5", 100, 100),
                      ("0.1", 2, 3), ("0.9", 0.5, 0.5), ("0.999", 30, 0.2)]:
        show(f"BETAI({x},{a},{b}) exact-formula", betai(x, a, b, HI))
        mp.prec = HI
        show(f"  true I_x", betainc(mpf(a), mpf(b), 0, mpf(x), regularized=True))
    # The largest extended value below 0.5, with A = B = 100.
    mp.prec = 64
    below = mpf(0.5) - mpf(2) ** -65
    show("BETAI(0.5-2^-65,100,100) ext", betai(below, 100, 100, 64))
    show("BETAI(0.5,100,100) ext", betai(mpf("0.5"), 100, 100, 64))
