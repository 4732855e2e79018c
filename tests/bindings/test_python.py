# SPDX-License-Identifier: GPL-3.0-or-later
"""The Python module vantrel: fits of each kind against the R reference
table, errors with the engine's messages, sessions, threads, and to_dict()
against the JSON vantrel-solve writes.

Run by CTest with PYTHONPATH naming the built module, VANTREL_SOLVE the
built vantrel-solve and VANTREL_SOURCE_DIR the source tree."""

import json
import os
import subprocess
import sys
import threading
import types
from pathlib import Path

import pytest

import vantrel

SOURCE = Path(os.environ["VANTREL_SOURCE_DIR"])
SOLVE = os.environ["VANTREL_SOLVE"]
EXAMPLE = SOURCE / "docs" / "examples" / "three-experts.vantrel"


def table(path):
    """The rows of a reference table: the header after the comment lines."""
    lines = [l for l in path.read_text(encoding="utf-8").splitlines() if l]
    lines = [l for l in lines if not l.startswith("# Generated") and not l.startswith("# Written")]
    header = lines[0].lstrip("# ").split("\t")
    return [dict(zip(header, l.split("\t"))) for l in lines[1:]]


CASES = table(SOURCE / "tests" / "reference" / "judgement_cases.tsv")


def solve_json(*args, stdin=None):
    done = subprocess.run([SOLVE, "--format", "json", *args], input=stdin, capture_output=True,
                          text=True, check=False)
    return [json.loads(line) for line in done.stdout.splitlines() if line]


def relative(x, y):
    return abs(x - y) / abs(y)


@pytest.mark.parametrize("case", CASES, ids=[c["line"] for c in CASES])
def test_fits_of_each_kind_meet_the_reference(case):
    if case["outcome"] == "error":
        with pytest.raises(vantrel.JudgementError) as raised:
            vantrel.fit(case["line"])
        assert case["error"] in str(raised.value)
        return
    fit = vantrel.fit(case["line"])
    assert fit.outcome == case["outcome"]
    assert fit.method == case["method"]
    tol = float(case["tolerance"])
    assert relative(fit.a, float(case["a"])) <= tol
    assert relative(fit.b, float(case["b"])) <= tol
    assert fit.m == pytest.approx(fit.a / (fit.a + fit.b), rel=1e-15)
    if case["alternatives"] != "-":
        expected = [tuple(map(float, p.split(":"))) for p in case["alternatives"].split(";")]
        assert len(fit.alternatives) == len(expected)
        for alt, (a, b) in zip(fit.alternatives, expected):
            assert relative(alt.a, a) <= tol and relative(alt.b, b) <= tol
    if case["fitted"] != "-":
        first = next(j for j in fit.judgements if j.kind in ("q", "median", "within"))
        assert first.fitted == pytest.approx(float(case["fitted"]), abs=1e-6)
    assert len(fit.judgements) > 0
    assert all(j.met for j in fit.judgements) == (fit.outcome == "fit")


def test_to_dict_is_the_json_of_vantrel_solve():
    lines = [c["line"] for c in CASES if c["outcome"] != "error"]
    tool = solve_json("--judgements", stdin="\n".join(lines) + "\n")
    assert len(tool) == len(lines)
    for line, expected in zip(lines, tool):
        fit = vantrel.fit(line)
        assert fit.to_dict() == expected
        assert json.loads(fit.to_json()) == expected
        assert fit.sensitivity is not None
        assert fit.worst == expected["worst"]


def test_a_list_of_texts_is_one_set():
    whole = vantrel.fit("mode 0.2 q 95 0.4")
    parts = vantrel.fit(["mode 0.2", "q", "95", "0.4"])
    assert parts.to_dict()["a"] == whole.to_dict()["a"]
    assert (parts.a, parts.b, parts.case) == (whole.a, whole.b, whole.case)


@pytest.mark.parametrize("given", ["q 25 0.2x", "q 25 0.3 q 50 0.2", "sd 0.1", "", "mode 0.2 mean 0.3"])
def test_errors_are_judgement_errors_with_the_engines_message(given):
    tool = solve_json("--judgements", given)
    assert tool[0]["outcome"] == "error"
    with pytest.raises(vantrel.JudgementError) as raised:
        vantrel.fit(given)
    assert isinstance(raised.value, ValueError)
    assert str(raised.value) == tool[0]["note"]


def test_calculate_gives_the_calculators_result():
    result = vantrel.calculate(5, 0.15, 15, 0.75)
    assert result.to_dict() == solve_json("5", "0.15", "15", "0.75")[0]
    # The same fields typed as text.
    typed = vantrel.calculate("5", "0.15", "15", "0.75")
    assert (typed.a, typed.b, typed.m_text, typed.peaks) == (result.a, result.b, result.m_text,
                                                            result.peaks)
    tsv = subprocess.run([SOLVE, "--digits", "21", "5", "0.15", "15", "0.75"],
                         capture_output=True, text=True, check=True).stdout.splitlines()
    row = dict(zip(tsv[0].split("\t"), tsv[1].split("\t")))
    assert (result.m_text, result.n_text, result.a_text, result.b_text) == (
        row["mean"], row["total"], row["a"], row["b"])
    assert result.outcome == row["status"]


def test_calculate_errors_name_the_field():
    with pytest.raises(vantrel.JudgementError, match="LX: '1.5' is outside"):
        vantrel.calculate(5, 1.5, 15, 0.75)


def test_a_session_gives_its_experts_pools_and_prior():
    session = vantrel.Session.load(EXAMPLE)
    rows = solve_json("--session", str(EXAMPLE))
    assert session.rows() == rows
    experts = session.experts
    assert [e.name for e in experts] == [r["name"] for r in rows if r["prior"] == "expert"]
    for expert, row in zip(experts, rows):
        assert expert.fit.to_dict() == {k: v for k, v in row.items()
                                        if k not in ("prior", "expert", "name", "chosen")}
    chosen = next(r for r in rows if r["chosen"])
    assert session.prior_choice == chosen["prior"]
    assert (session.prior.a, session.prior.b) == (chosen["a"], chosen["b"])
    assert session.log_pool.method == "log pool"


def test_a_saved_session_reads_back_the_same(tmp_path):
    session = vantrel.Session.load(str(EXAMPLE))
    copy = tmp_path / "copy.vantrel"
    session.save(copy)
    assert vantrel.Session.load(copy).rows() == session.rows()


def test_a_bad_session_file_names_the_file(tmp_path):
    missing = tmp_path / "missing.vantrel"
    with pytest.raises(OSError) as raised:
        vantrel.Session.load(missing)
    assert str(missing) in str(raised.value)
    broken = tmp_path / "broken.vantrel"
    broken.write_text('{"format": "vantrel-session", "version": 1, "experts": [{"name": 3}]}')
    with pytest.raises(ValueError) as raised:
        vantrel.Session.load(broken)
    assert str(broken) in str(raised.value)
    assert isinstance(raised.value, vantrel.SessionFileError)


def test_threads_fitting_at_once_give_the_same_results():
    lines = [c["line"] for c in CASES if c["outcome"] != "error"]
    serial = [vantrel.fit(line).to_json() for line in lines]
    results = {}

    def work(k):
        results[k] = [vantrel.fit(line).to_json() for line in lines]

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert all(results[k] == serial for k in range(4))


def test_scipy_gives_the_frozen_beta(monkeypatch):
    calls = []
    stats = types.ModuleType("scipy.stats")
    stats.beta = lambda a, b: calls.append((a, b)) or "frozen"
    scipy = types.ModuleType("scipy")
    scipy.stats = stats
    monkeypatch.setitem(sys.modules, "scipy", scipy)
    monkeypatch.setitem(sys.modules, "scipy.stats", stats)
    fit = vantrel.fit("mean 0.3 sd 0.1")
    assert fit.scipy() == "frozen"
    assert calls == [(fit.a, fit.b)]


def test_help_shows_the_signatures():
    assert vantrel.fit.__doc__.startswith("fit(judgements:")
    assert "sensitivity: bool = True" in vantrel.fit.__doc__
    assert vantrel.Session.load.__doc__.startswith("load(path:")
    stub = Path(vantrel.__file__).with_name("__init__.pyi")
    assert "def fit(" in stub.read_text()


def test_the_readmes_python_example_runs(monkeypatch, capsys):
    readme = (SOURCE / "README.md").read_text(encoding="utf-8")
    part = readme.split("## From Python", 1)[1].split("\n## ", 1)[0]
    block = []
    for line in part.split("\n\n", 2)[2].splitlines():
        if line and not line.startswith("    ") and block:
            break
        block.append(line[4:])
    betas = []

    class Model:
        def __enter__(self):
            return self

        def __exit__(self, *exc):
            return False

    pymc = types.ModuleType("pymc")
    pymc.Model = Model
    pymc.Beta = lambda name, alpha, beta: betas.append((name, alpha, beta))
    monkeypatch.setitem(sys.modules, "pymc", pymc)
    namespace = {}
    exec("\n".join(block), namespace)
    fit = namespace["fit"]
    assert betas == [("theta", fit.a, fit.b)]
    # The numbers the README shows beside fit.a, fit.b are the fit's.
    shown = next(l for l in block if l.startswith("fit.a, fit.b")).split("#", 1)[1].strip()
    assert repr((fit.a, fit.b)) == shown
    assert f"'{fit.outcome}'" in next(l for l in block if l.startswith("fit.outcome"))
