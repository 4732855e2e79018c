#!/usr/bin/python3
# Runs the hostile batch (hostile-cases.txt, plus an overlong last line
# without a line break) through vantrel-solve in every format and checks
# what a reader of each format would meet: every output is UTF-8 with one
# answer per case line; JSON lines parse; CSV records have the header's 13
# columns; Python loads the Python formats (compiled from bytes, so a coding
# comment on the first two lines counts, as it does for a file) and runs
# nothing but the prior's calls; Rscript parses the R code and running it
# only defines the prior; Stan and JAGS lines are a statement and a comment
# or a comment alone. Rscript is optional: without it the R checks are
# skipped with a message.
# Usage: hostile_check.py VANTREL_SOLVE CASES_FILE
import ast
import codecs
import csv
import io
import json
import re
import shutil
import subprocess
import sys
import tempfile

tool, cases_path = sys.argv[1], sys.argv[2]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what)


lines = []
with open(cases_path, "rb") as f:
    for raw in f.read().split(b"\n"):
        if raw.startswith(b"## ") or raw == b"##":
            continue
        if raw:
            lines.append(codecs.escape_decode(raw)[0])
answered = [l for l in lines if l.strip(b" \t") and not l.lstrip(b" \t").startswith(b"#")]
# An overlong last line without a line break is one error row.
batch = b"\n".join(lines) + b"\n" + b"9" * 69632 + b"5 0.15 15 0.75"
cases = len(answered) + 1


def run(fmt):
    done = subprocess.run([tool, "--format", fmt], input=batch, capture_output=True)
    if done.returncode != 1:
        fail(f"{fmt}: exit status {done.returncode}, not 1")
    if done.stderr:
        fail(f"{fmt}: standard error {done.stderr[:200]!r}")
    try:
        return done.stdout.decode("utf-8")
    except UnicodeDecodeError as e:
        fail(f"{fmt}: output is not UTF-8: {e}")
        return done.stdout.decode("utf-8", "replace")


def count(fmt, got):
    if got != cases:
        fail(f"{fmt}: {got} answers for {cases} case lines")


tsv = run("tsv").split("\n")
count("tsv", len(tsv) - 2)  # the header, and nothing after the last line break
for row in tsv[1:-1]:
    if len(row.split("\t")) != 13:
        fail(f"tsv: row with {len(row.split(chr(9)))} columns: {row[:80]!r}")

records = list(csv.reader(io.StringIO(run("csv"), newline="")))
count("csv", len(records) - 1)
for record in records:
    if len(record) != 13:
        fail(f"csv: record with {len(record)} columns: {record!r}")
    for field in record:
        if field and field[0] in "=+-@\t\r":
            try:
                float(field)
            except ValueError:
                fail(f"csv: formula-like field {field!r}")

json_lines = run("json").split("\n")[:-1]
count("json", len(json_lines))
for line in json_lines:
    try:
        obj = json.loads(line)
        if len(obj["given"]) != 4:
            fail(f"json: given {obj['given']!r}")
    except (ValueError, KeyError) as e:
        fail(f"json: {e}: {line[:80]!r}")

text = run("text")
count("text", text.count("case: "))

# Python: the calls each line may make, stood in for by recorders.
calls = []


class Recorder:
    def __init__(self, name):
        self.name = name

    def __getattr__(self, attr):
        return Recorder(self.name + "." + attr)

    def __call__(self, *args, **kwargs):
        calls.append(self.name)


for fmt, call in [("scipy", "scipy.stats.beta"), ("pymc", "pm.Beta"), ("preliz", "pz.Beta")]:
    out = run(fmt)
    source = out.encode("utf-8")
    count(fmt, len(out.split("\n")) - 1)
    try:
        tree = ast.parse(source)
    except SyntaxError as e:
        fail(f"{fmt}: ast.parse: {e}")
        continue
    statements = [l for l in out.split("\n") if l and not l.startswith("#")]
    if len(tree.body) != len(statements):
        fail(f"{fmt}: {len(tree.body)} statements for {len(statements)} code lines")
    for node in tree.body:
        if not (isinstance(node, ast.Expr) and isinstance(node.value, ast.Call)
                and ast.unparse(node.value.func) == call):
            fail(f"{fmt}: unexpected statement {ast.unparse(node)!r}")
    # Run as a file would run: compiled from its bytes, the prior's calls
    # recorded, print captured.
    calls.clear()
    printed = io.StringIO()
    stdout, sys.stdout = sys.stdout, printed
    try:
        exec(compile(source, f"{fmt}.py", "exec"),
             {"scipy": Recorder("scipy"), "pm": Recorder("pm"), "pz": Recorder("pz")})
    except Exception as e:  # noqa: BLE001 - any failure is a finding
        fail(f"{fmt}: running: {e!r}")
    finally:
        sys.stdout = stdout
    if printed.getvalue():
        fail(f"{fmt}: running printed {printed.getvalue()!r}")
    if calls != [call] * len(statements):
        fail(f"{fmt}: calls {calls!r}")
    # The same through a python3 process reading a file, as a user would.
    with tempfile.NamedTemporaryFile("wb", suffix=".py") as f:
        f.write(source)
        f.flush()
        stub = ("import sys, types\n"
                "class R:\n"
                "    def __getattr__(s, a): return R()\n"
                "    def __call__(s, *a, **k): return None\n"
                "import builtins\n"
                "for n in ('scipy', 'pm', 'pz'): setattr(builtins, n, R())\n"
                "import runpy\n"
                "runpy.run_path(sys.argv[1])\n")
        done = subprocess.run([sys.executable, "-c", stub, f.name], capture_output=True)
        if done.returncode != 0 or done.stdout:
            fail(f"{fmt}: python3 {f.name}: {done.returncode} {done.stdout!r} {done.stderr!r}")

comment_line = {"stan": "//", "jags": "#"}
statement = {"stan": r"theta ~ beta\([^()]*\);", "jags": r"theta ~ dbeta\([^()]*\)"}
for fmt in ("stan", "jags"):
    out = run(fmt)
    count(fmt, len(out.split("\n")) - 1)
    mark = re.escape(comment_line[fmt])
    shape = re.compile(rf"^(?:{statement[fmt]}|{statement[fmt]}  {mark} [ -~]*|{mark} [ -~]*)$")
    for line in out.split("\n")[:-1]:
        if not shape.match(line):
            fail(f"{fmt}: line {line[:100]!r}")

r_out = run("r")
count("r", len(r_out.split("\n")) - 1)
if shutil.which("Rscript") is None:
    print("SKIP: Rscript is not installed; the R code is not parsed or run")
else:
    with tempfile.NamedTemporaryFile("w", suffix=".R", encoding="utf-8") as f:
        f.write(r_out)
        f.flush()
        check = (
            "f <- commandArgs(TRUE)[1]\n"
            "e <- parse(f, encoding = 'UTF-8')\n"
            "ok <- all(vapply(e, function(x) identical(x[[1]], as.name('<-')) && "
            "identical(x[[2]], as.name('prior')), TRUE))\n"
            "env <- new.env()\n"
            "for (x in e) eval(x, env)\n"
            "cat(length(e), ok, ls(env), '\\n')\n")
        done = subprocess.run(["Rscript", "-e", check, f.name], capture_output=True, text=True)
        code_lines = len([l for l in r_out.split("\n") if l and not l.startswith("#")])
        if done.returncode != 0 or done.stdout != f"{code_lines} TRUE prior \n":
            fail(f"r: Rscript: {done.returncode} {done.stdout!r} {done.stderr!r}")

if failures:
    print(f"{len(failures)} failure(s)")
    sys.exit(1)
print(f"hostile batch: {cases} case lines, every format checked")
