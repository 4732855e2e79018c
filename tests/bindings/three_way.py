# SPDX-License-Identifier: GPL-3.0-or-later
"""The same numbers from vantrel-solve, the Python module and the R package.

Feeds the calculator's worked examples, the judgement reference tables and
the example session to all three and requires the same outcome, verdict
(the note), a, b, m and n, the doubles bit for bit, and from the two
bindings the very JSON the tool writes.

Usage: three_way.py VANTREL-SOLVE WORKED-EXAMPLE-LISTER RSCRIPT SOURCE-DIR WORK-DIR
(PYTHONPATH names the built module, R_LIBS the built R package.)"""

import json
import math
import subprocess
import sys
from pathlib import Path

import vantrel

solve, lister, rscript, source, work = sys.argv[1:6]
source = Path(source)
work = Path(work)
work.mkdir(parents=True, exist_ok=True)
failures = []


def check(what, got, expected):
    if got != expected and not (isinstance(got, float) and isinstance(expected, float)
                                and math.isnan(got) and math.isnan(expected)):
        failures.append(f"{what}: got {got!r}, vantrel-solve has {expected!r}")


def table_lines(path, column):
    rows = [l for l in path.read_text(encoding="utf-8").splitlines() if l and not
            l.startswith("# Generated") and not l.startswith("# Written")]
    header = rows[0].lstrip("# ").split("\t")
    return [dict(zip(header, r.split("\t")))[column] for r in rows[1:]]


def tool(args, stdin):
    done = subprocess.run([solve, "--format", "json", *args], input=stdin, capture_output=True,
                          text=True, encoding="utf-8")
    return done.stdout.splitlines()


def number(value):
    return float("nan") if value is None else float(value)


# The cases, written where the R side reads them.
judgements = (table_lines(source / "tests/reference/judgement_cases.tsv", "line") +
              table_lines(source / "tests/solvetool/judgement_cli_reference.tsv", "case"))
(work / "judgements.txt").write_text("\n".join(judgements) + "\n", encoding="utf-8")
worked = [l.split("\t") for l in
          subprocess.run([lister], capture_output=True, text=True, check=True).stdout.splitlines()]
(work / "worked.tsv").write_text("\n".join("\t".join(w) for w in worked) + "\n",
                                 encoding="utf-8")
session_file = source / "docs/examples/three-experts.vantrel"
(work / "session.vantrel").write_bytes(session_file.read_bytes())

r_out = work / "r-answers.tsv"
subprocess.run([rscript, str(source / "tests/bindings/three_way.R"), str(work), str(r_out)],
               check=True)
r_rows = {}
for line in r_out.read_text(encoding="utf-8").splitlines():
    section, index, outcome, a, b, m, n, text = line.split("\t", 7)
    numbers = [float("nan") if v == "NA" else float.fromhex(v) for v in (a, b, m, n)]
    r_rows[(section, int(index))] = (outcome, numbers, text)


def compare(section, index, label, expected_line, python_answer):
    """expected_line: the tool's JSON; python_answer: (outcome, [a, b, m, n], note)."""
    expected = json.loads(expected_line)
    numbers = [number(expected[k]) for k in ("a", "b", "m", "n")]
    outcome, note = expected["outcome"], expected["note"]
    p_outcome, p_numbers, p_note = python_answer
    check(f"{label}: Python outcome", p_outcome, outcome)
    check(f"{label}: Python note", p_note, note)
    for k, got, want in zip("abmn", p_numbers, numbers):
        check(f"{label}: Python {k}", got, want)
    r_outcome, r_numbers, r_text = r_rows[(section, index)]
    check(f"{label}: R outcome", r_outcome, outcome)
    for k, got, want in zip("abmn", r_numbers, numbers):
        check(f"{label}: R {k}", got, want)
    if outcome == "error":
        check(f"{label}: R condition message", r_text, note)
    return expected, r_text


# Sets of judgements.
# A batch skips blank lines, so a blank set goes to the tool as an argument.
batch = iter(tool(["--judgements"], "\n".join(j for j in judgements if j.strip()) + "\n"))
lines = [next(batch) if j.strip() else tool(["--judgements", j], None)[0] for j in judgements]
for i, (case, line) in enumerate(zip(judgements, lines), start=1):
    try:
        fit = vantrel.fit(case)
        answer = (fit.outcome, [fit.a, fit.b, fit.m, fit.n], fit.note)
        check(f"set {case!r}: Python to_json", fit.to_json(), line)
    except vantrel.JudgementError as e:
        answer = ("error", [math.nan] * 4, str(e))
    expected, r_text = compare("judgements", i, f"set {case!r}", line, answer)
    if expected["outcome"] != "error":
        check(f"set {case!r}: R json", r_text, line)

# The worked examples of the calculator.
lines = tool([], "\n".join("\t".join(w[1:]) for w in worked) + "\n")
assert len(lines) == len(worked), (len(lines), len(worked))
for i, (example, line) in enumerate(zip(worked, lines), start=1):
    try:
        c = vantrel.calculate(*example[1:])
        answer = (c.outcome, [c.a, c.b, c.m, c.n], c.note)
        check(f"worked example {example[0]}: Python to_dict", c.to_dict(), json.loads(line))
        texts = f"{c.m_text} {c.n_text} {c.peaks[0]} {c.peaks[1]} {c.peaks[2]}"
    except vantrel.JudgementError as e:
        answer = ("error", [math.nan] * 4, str(e))
        texts = None
    expected, r_text = compare("worked", i, f"worked example {example[0]}", line, answer)
    if texts is not None:
        check(f"worked example {example[0]}: R 21-digit m, n and peaks", r_text, texts)

# The example session.
lines = tool(["--session", str(session_file)], None)
s = vantrel.Session.load(session_file)
fits = [e.fit for e in s.experts] + [s.linear_pool, s.log_pool]
assert len(lines) == len(fits), (len(lines), len(fits))
check("session: Python rows", s.rows(), [json.loads(l) for l in lines])
for i, (f, line) in enumerate(zip(fits, lines), start=1):
    answer = (f.outcome, [number(f.a), number(f.b), number(f.m), number(f.n)], f.note)
    _, r_text = compare("session", i, f"session row {i}", line, answer)
    check(f"session row {i}: R json", r_text, line)

total = len(judgements) + len(worked) + len(fits)
if failures:
    print("\n".join(failures))
    print(f"{len(failures)} disagreement(s) over {total} cases")
    sys.exit(1)
print(f"vantrel-solve, Python and R agree on {total} cases "
      f"({len(judgements)} sets of judgements, {len(worked)} worked examples, "
      f"{len(fits)} session rows)")
