#!/usr/bin/env python3
"""Reference fits for vantrel-solve --judgements, computed with mpmath.

Each case is a set of judgements whose Beta(a, b) follows from its
definition alone, found here with the regularized incomplete beta function
of fit_reference.py (mpmath, its continued fraction at 40 digits; not the
program's evaluator nor the library it uses):

  * two quantiles: the exact root of both statements (findroot in a, b);
  * three quantiles of Beta(2, 3): the x values are that Beta's own
    quantiles (15 significant digits), so least squares gives back (2, 3);
  * mean with sd: the moment formula n = M (1 - M) / S^2 - 1;
  * mode with one quantile: every root k of F(X; 1 + M k, 1 + (1 - M) k) = P
    found by a scan of k from 0.001 to 10^4 with findroot at each sign change; the largest k
    is the fit.

Writes tests/solvetool/judgement_cli_reference.tsv (case, a, b).
Run: python3 tests/reference/judgement_cli_reference.py
"""
import os
import sys

from mpmath import mp, mpf, findroot

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fit_reference import ibeta  # noqa: E402


def cdf(a, b, x):
    return ibeta(a, b, x)


def exact_two(p1, x1, p2, x2, start):
    f = lambda a, b: [cdf(a, b, mpf(x1)) - mpf(p1) / 100, cdf(a, b, mpf(x2)) - mpf(p2) / 100]
    a, b = findroot(f, start)
    return a, b


def quantile(a, b, p):
    lo, hi = mpf(0), mpf(1)
    for _ in range(200):
        mid = (lo + hi) / 2
        if cdf(a, b, mid) < p:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def mode_family(m, p, x):
    m, p, x = mpf(m), mpf(p) / 100, mpf(x)
    g = lambda k: cdf(1 + m * k, 1 + (1 - m) * k, x) - p
    ks = [mpf(10) ** (e / mpf(20)) for e in range(-60, 81)]
    roots = []
    for k0, k1 in zip(ks, ks[1:]):
        if g(k0) * g(k1) < 0:
            roots.append(findroot(g, (k0, k1), solver='anderson'))
    k = max(roots)
    return 1 + m * k, 1 + (1 - m) * k


def main():
    rows = []
    a, b = exact_two(5, '0.0001', 95, '0.001', (mpf('2.4'), mpf(5400)))
    rows.append(('q 5 0.0001 q 95 0.001', a, b))
    xs = [mp.nstr(quantile(2, 3, mpf(p) / 100), 15) for p in ('2.5', '50', '97.5')]
    rows.append(('q 2.5 %s q 50 %s q 97.5 %s' % tuple(xs), mpf(2), mpf(3)))
    m, s = mpf('0.3'), mpf('0.1')
    n = m * (1 - m) / s ** 2 - 1
    rows.append(('mean 0.3 sd 0.1', m * n, (1 - m) * n))
    a, b = mode_family('0.2', 95, '0.4')
    rows.append(('mode 0.2 q 95 0.4', a, b))

    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, '..', 'solvetool', 'judgement_cli_reference.tsv')
    with open(out, 'w') as f:
        f.write('# Written by tests/reference/judgement_cli_reference.py (mpmath); '
                'do not edit.\n')
        f.write('case\ta\tb\n')
        for case, a, b in rows:
            f.write('%s\t%s\t%s\n' % (case, mp.nstr(a, 17), mp.nstr(b, 17)))
    print(open(out).read(), end='')


if __name__ == '__main__':
    main()
