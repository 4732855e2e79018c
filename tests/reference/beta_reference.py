#!/usr/bin/env python3
"""Reference values for the special-function tests, computed with mpmath.

Two kinds of reference:
  * exact: the formulas evaluated at 60 significant digits, so the values show
    what the series and continued fraction give without any rounding;
  * ext: the same steps emulated in 64-bit-significand binary arithmetic with
    round-to-nearest (mpmath prec=64), which is the extended format's
    arithmetic; used where a branch or a rounding step decides the outcome.
Writes tests/reference/beta_values.tsv (or the file named on the command
line): one row per test case, named as the tests name it, with its arguments
as the tests type them (binary fractions in hexadecimal) and its value.
Run: /usr/bin/python3 tests/reference/beta_reference.py
"""
import os
import sys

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


def binary(v):
    """v exactly, as a hexadecimal floating-point literal strtold reads."""
    man, exp = mpf(v).man_exp
    return f"{int(man):#x}p{int(exp)}"


# name, x as the test types it; the formula at 60 digits.
LOG_GAMMA = [
    ("SeriesAtOne", "1"),
    ("SeriesAtTwo", "2"),
    ("SeriesAtOneAndAHalf", "1.5"),
    ("SeriesAtTen", "10"),
    ("SeriesAtHundredThousand", "100000"),
    ("ReflectionAtOneHalf", "0.5"),
    ("ReflectionAtOneBillionth", "1e-9"),
]

# name, x, a, b as the test types them; the formula at 60 digits.
BETAI = [
    ("ZeroGivesExactlyZero", "0", "2", "3"),
    ("OneGivesExactlyOne", "1", "2", "3"),
    ("ZeroWithTinyShapes", "0", "1e-30", "1e-30"),
    ("OneWithTinyShapes", "1", "1e-30", "1e-30"),
    ("ThreeTenthsFiveSeven", "0.3", "5", "7"),
    ("OneTenthTwoThree", "0.1", "2", "3"),
    ("NineTenthsHalfHalf", "0.9", "0.5", "0.5"),
    ("NearOneSmallB", "0.999", "30", "0.2"),
    ("HalfWithFiveEighths", "0.5", "0.625", "0.625"),
    ("HalfWithOneOne", "0.5", "1", "1"),
]


def rows():
    """(name, function, x, a, b, value, arithmetic, true value) for every case."""
    HI = 200
    out = []
    for name, x in LOG_GAMMA:
        out.append((name, "LogGamma", x, "-", "-", lgamma(x, HI), "exact", None))
    # 2^-64: 1 - x is still below 1 in the extended format.
    mp.prec = 64
    tiny = mpf(2) ** -64
    out.append(("ReflectionAtTwoToMinus64", "LogGamma", binary(tiny), "-", "-",
                lgamma(tiny, 64), "ext", None))
    for name, x, a, b in BETAI:
        value = betai(x, a, b, HI)
        mp.prec = HI
        true = betainc(mpf(a), mpf(b), 0, mpf(x), regularized=True)
        out.append((name, "BETAI", x, a, b, value, "exact", true))
    # 0.5 is the switch point for A = B = 100; the largest extended value
    # below it takes the other branch.
    mp.prec = 64
    out.append(("HalfWithHundredHundred", "BETAI", "0.5", "100", "100",
                betai(mpf("0.5"), 100, 100, 64), "ext", None))
    mp.prec = 64
    below = mpf(0.5) - mpf(2) ** -65
    out.append(("JustBelowHalfWithHundredHundred", "BETAI", binary(below), "100", "100",
                betai(below, 100, 100, 64), "ext", None))
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "beta_values.tsv")
    table = rows()
    with open(path, "w") as out:
        out.write("# Generated by tests/reference/beta_reference.py; do not edit.\n")
        out.write("# Regenerate: /usr/bin/python3 tests/reference/beta_reference.py\n")
        out.write("# name\tfunction\tx\ta\tb\tvalue\tarithmetic (exact: 60 digits; ext: 64-bit"
                  " significand)\ttrue I_x (BETAI only)\n")
        for name, function, x, a, b, value, arithmetic, true in table:
            mp.prec = 200
            out.write(f"{name}\t{function}\t{x}\t{a}\t{b}\t{mp.nstr(value, 25)}\t{arithmetic}\t"
                      f"{'-' if true is None else mp.nstr(true, 25)}\n")


if __name__ == "__main__":
    main()
