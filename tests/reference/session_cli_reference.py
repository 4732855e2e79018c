#!/usr/bin/env python3
"""Reference rows for vantrel-solve --session, computed with mpmath.

For each session it reads (docs/examples/three-experts.vantrel, and a small
session this script writes itself from the documented file format as
tests/solvetool/hand-made.vantrel, and one of a single expert with the
calculator's default statements as tests/solvetool/one-expert.vantrel) it fits every expert's judgements from
their definitions alone, then pools the experts that have a fit with the
pool quantile of pool_reference.py:

  * quantiles only: least squares, the a and b where the gradient of the sum
    of squared misses of the percentages vanishes (findroot from the exact
    root of the outer two quantiles);
  * mode with one quantile: the largest root k of the mode family, as in
    judgement_cli_reference.py;
  * mean with sd: the moment formula n = M (1 - M) / S^2 - 1;
  * anything else (a judgement without the one it needs): no fit, "-".
  * linear-beta: least squares on the linear pool's quantiles at 5, 10, 25,
    50, 75, 90 and 95 % (mpmath bisection on the mixture); a pool of one
    expert is that expert's Beta itself;
  * log-pool: a = sum of w·a, b = sum of w·b over the experts with a fit,
    their weights normalised.

Writes tests/solvetool/session_cli_reference.tsv (session, row, a, b; row is
"expert N", "linear-beta" or "log-pool"), which SolveToolSessionTest reads.
Run: python3 tests/reference/session_cli_reference.py
"""
import json
import os
import sys

from mpmath import mp, mpf, findroot, betainc, diff

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from judgement_cli_reference import mode_family  # noqa: E402
import pool_reference  # noqa: E402

mp.dps = 40

CLOSEST_PERCENTS = ["5", "10", "25", "50", "75", "90", "95"]

# Written as an expert would type it into the file: one expert with a fit,
# one whose sd has no mean to go with it, the log pool chosen.
HAND_MADE = {
    "format": "vantrel-session",
    "version": 1,
    "experts": [
        {"name": "Ada", "weight": 3,
         "judgements": [{"kind": "mean", "m": "0.3"}, {"kind": "sd", "s": "0.1"}]},
        {"name": "=Bo,\tthe \"second\"",
         "judgements": [{"kind": "sd", "s": "0.1"}]},
    ],
    "prior": {"choice": "log-pool"},
}

# One expert who gave the calculator's default statements, 5 % at or below
# 0.15 and 15 % at or below 0.75: most of the mass crowds at 1, where the
# pool's quantiles are hard to refit.
ONE_EXPERT = {
    "format": "vantrel-session",
    "version": 2,
    "experts": [
        {"name": "Expert 1",
         "judgements": [{"kind": "quantile", "p": "5", "x": "0.15"},
                        {"kind": "quantile", "p": "15", "x": "0.75"}]},
    ],
    "prior": {"choice": "linear-beta"},
}


def cdf(a, b, x):
    return betainc(a, b, 0, x, regularized=True)


def least_squares(pairs, start=(mpf(2), mpf(5))):
    """pairs: [(percent, x)] with equal weights; start: (a, b) for the exact
    root of the outer two."""
    pairs = [(mpf(p), mpf(x)) for p, x in pairs]

    def gradient(la, lb):
        a, b = mp.exp(la), mp.exp(lb)
        ga = sum(2 * (100 * cdf(a, b, x) - p) * 100 * diff(lambda t: cdf(t, b, x), a)
                 for p, x in pairs)
        gb = sum(2 * (100 * cdf(a, b, x) - p) * 100 * diff(lambda t: cdf(a, t, x), b)
                 for p, x in pairs)
        return [ga * a, gb * b]

    (p1, x1), (p2, x2) = pairs[0], pairs[-1]
    a, b = findroot(lambda a, b: [cdf(a, b, x1) - p1 / 100, cdf(a, b, x2) - p2 / 100],
                    start)
    la, lb = findroot(gradient, (mp.log(a), mp.log(b)))
    return mp.exp(la), mp.exp(lb)


def fit_expert(judgements):
    kinds = [j["kind"] for j in judgements]
    if kinds and all(k == "quantile" for k in kinds) and len(kinds) >= 2:
        pairs = [(j["p"], j["x"]) for j in judgements]
        # Mass crowded at 1 (a high percentage at a high x is not asked):
        # start near such a Beta.
        crowded = mpf(pairs[-1][0]) < 50 and mpf(pairs[-1][1]) > mpf("0.5")
        return least_squares(pairs, (mpf("0.5"), mpf("0.07")) if crowded else (mpf(2), mpf(5)))
    if sorted(kinds) == ["mode", "quantile"]:
        mode = next(j for j in judgements if j["kind"] == "mode")
        q = next(j for j in judgements if j["kind"] == "quantile")
        return mode_family(mode["m"], q["p"], q["x"])
    if sorted(kinds) == ["mean", "sd"]:
        m = mpf(next(j for j in judgements if j["kind"] == "mean")["m"])
        s = mpf(next(j for j in judgements if j["kind"] == "sd")["s"])
        n = m * (1 - m) / s ** 2 - 1
        return m * n, (1 - m) * n
    return None


def session_rows(name, session):
    rows = []
    components = []
    for e, expert in enumerate(session["experts"]):
        shape = fit_expert(expert["judgements"])
        rows.append((name, "expert %d" % (e + 1), shape))
        if shape:
            components.append((mpf(expert.get("weight", 1)), shape[0], shape[1]))
    total = sum(w for w, _, _ in components)
    comps = [(w / total, a, b) for w, a, b in components]
    if len(comps) == 1:
        rows.append((name, "linear-beta", (comps[0][1], comps[0][2])))
    else:
        pairs = [(p, pool_reference.quantile(comps, mpf(p) / 100)) for p in CLOSEST_PERCENTS]
        rows.append((name, "linear-beta", least_squares(pairs)))
    rows.append((name, "log-pool", (sum(w * a for w, a, _ in comps),
                                    sum(w * b for w, _, b in comps))))
    return rows


def main():
    root = os.path.join(HERE, "..", "..")
    with open(os.path.join(root, "docs", "examples", "three-experts.vantrel"),
              encoding="utf-8") as f:
        three = json.load(f)
    hand_made_path = os.path.join(root, "tests", "solvetool", "hand-made.vantrel")
    with open(hand_made_path, "w", encoding="utf-8") as f:
        json.dump(HAND_MADE, f, indent=2, ensure_ascii=False)
        f.write("\n")
    one_expert_path = os.path.join(root, "tests", "solvetool", "one-expert.vantrel")
    with open(one_expert_path, "w", encoding="utf-8") as f:
        json.dump(ONE_EXPERT, f, indent=2, ensure_ascii=False)
        f.write("\n")
    rows = session_rows("three-experts.vantrel", three)
    rows += session_rows("hand-made.vantrel", HAND_MADE)
    rows += session_rows("one-expert.vantrel", ONE_EXPERT)
    out = os.path.join(root, "tests", "solvetool", "session_cli_reference.tsv")
    with open(out, "w") as f:
        f.write("# Written by tests/reference/session_cli_reference.py (mpmath); do not edit.\n")
        f.write("session\trow\ta\tb\n")
        for session, row, shape in rows:
            a, b = (mp.nstr(v, 17) for v in shape) if shape else ("-", "-")
            f.write("%s\t%s\t%s\t%s\n" % (session, row, a, b))
    print(open(out).read(), end="")


if __name__ == "__main__":
    main()
