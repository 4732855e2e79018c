#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A hostile-session corpus, generated here, through vantrel-solve --session
# in every format and vantrel --report to HTML and PDF.
#   * Sessions that must be refused (nesting 100,000 deep, a key twice, a
#     version beyond 64 bits, terminal escapes and 5 MB in a kind, endless
#     devices): no crash, the documented exit status (3 for vantrel-solve,
#     1 for vantrel --report), one short message on standard error naming
#     the file, with no control character, and no report written.
#   * Sessions that read but carry markup and control characters in their
#     names and notes, and weights of 1e308: the reports are written; the
#     HTML parses as XML and, with html5lib, as a browser parses it, with no
#     element or attribute that the plain example's report does not have;
#     the names come back as the text they are; the weights are shown as
#     halves, not 0; the log pool is a fit with finite shapes.
# Usage: hostile_sessions.py VANTREL VANTREL_SOLVE EXAMPLE WORK_FOLDER
import json
import os
import shutil
import subprocess
import sys
import xml.dom.minidom

import html5lib

vantrel, solve, example, work = sys.argv[1:5]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
failures = []
FORMATS = ["tsv", "csv", "json", "r", "stan", "jags", "pymc", "scipy", "preliz", "text"]


def fail(what):
    failures.append(what)
    print("FAIL:", what)


def session(experts, **extra):
    s = {"format": "vantrel-session", "version": 1, "experts": experts}
    s.update(extra)
    return s


def expert(name, low="0.1", high="0.5", **extra):
    e = {"name": name, "judgements": [{"kind": "quantile", "p": "5", "x": low},
                                      {"kind": "quantile", "p": "95", "x": high}]}
    e.update(extra)
    return e


def write(name, data):
    path = os.path.join(work, name)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else json.dumps(data).encode())
    return path


def run(args, timeout=60):
    try:
        return subprocess.run(args, capture_output=True, timeout=timeout, env=env)
    except subprocess.TimeoutExpired:
        fail(f"{args}: no answer in {timeout} s")
        return None


def check_refusal(done, what, status, named):
    if done is None:
        return
    if done.returncode != status:
        fail(f"{what}: exit status {done.returncode}, not {status}")
    message = done.stderr
    if named.encode() not in message:
        fail(f"{what}: the message does not name {named}: {message[:200]!r}")
    if len(message) > 600:
        fail(f"{what}: a message of {len(message)} bytes")
    if any(b < 0x20 and b != 0x0A for b in message) or 0x7F in message:
        fail(f"{what}: a control character in the message {message[:200]!r}")
    try:
        message.decode("utf-8")
    except UnicodeDecodeError:
        fail(f"{what}: the message is not UTF-8: {message[:200]!r}")


# Sessions that must be refused.
bad = {
    "deep.vantrel": b'{"z":' + b"[" * 100000 + b"]" * 100000 +
                    b',"format":"vantrel-session","version":1,"experts":[]}',
    "twice.vantrel": b'{"format":"vantrel-session","version":1,"experts":[],"experts":[]}',
    "version.vantrel": b'{"format":"vantrel-session","version":18446744073709551615,'
                       b'"experts":[]}',
    "escapes.vantrel": session([{"name": "A", "judgements": [
        {"kind": "\u001b]0;PWNED\u0007\u001b[2J", "x": "0.3"}]}]),
    "huge-kind.vantrel": session([{"name": "A", "judgements": [
        {"kind": "k" * 5000000, "x": "0.3"}]}]),
    "choice.vantrel": session([expert("A")], prior={"choice": "\u009b2J\u0000"}),
    "exponent.vantrel": session([expert("A", low="0.4e")]),
}
for name, data in bad.items():
    path = write(name, data)
    for fmt in FORMATS:
        check_refusal(run([solve, "--session", path, "--format", fmt]),
                      f"vantrel-solve {name} {fmt}", 3, path)
    for suffix in ("html", "pdf"):
        out = os.path.join(work, name + "." + suffix)
        check_refusal(run([vantrel, "--report", path, out]), f"vantrel --report {name} {suffix}",
                      1, path)
        if os.path.exists(out):
            fail(f"vantrel --report {name}: {out} was written")

# Endless input: the first byte ends it.
for device in ("/dev/zero", "/dev/urandom"):
    check_refusal(run([solve, "--session", device], timeout=20), f"vantrel-solve {device}", 3,
                  device)
    with open(device, "rb") as source:
        try:
            done = subprocess.run([solve, "--session", "-"], stdin=source, capture_output=True,
                                  timeout=20, env=env)
        except subprocess.TimeoutExpired:
            done = None
            fail(f"vantrel-solve --session - < {device}: no answer in 20 s")
    check_refusal(done, f"vantrel-solve - < {device}", 3, "standard input")
    out = os.path.join(work, "endless.html")
    check_refusal(run([vantrel, "--report", device, out], timeout=20), f"vantrel --report {device}",
                  1, device)
    if os.path.exists(out):
        fail(f"vantrel --report {device}: {out} was written")

# Sessions that read, with markup in their texts.
names = ["</svg><img src=x onerror=alert(2)>", "<script>alert(1)</script>", "a&b <i>",
         "\"' onmouseover=alert(3) x='", "bell\u0007nul\u0000esc\u001b[2J\u0085end"]
hostile = session([expert(n, weight=1e308, notes="notes \u0007\u0000 <b>bold</b> ]]>")
                   for n in names], notes="<!-- \u0000 --><style>*{}</style>",
                  prior={"choice": "log-pool"})
hostile_path = write("hostile.vantrel", hostile)


def names_in(tree):
    tags, attributes = set(), set()
    for element in tree.iter():
        tag = element.tag if isinstance(element.tag, str) else "#special"
        tags.add(tag.split("}")[-1])
        attributes.update(a.split("}")[-1] for a in element.attrib)
    return tags, attributes


def html_report(path, label):
    out = os.path.join(work, label + ".html")
    done = run([vantrel, "--report", path, out])
    if done is None or done.returncode != 0 or not os.path.exists(out):
        fail(f"vantrel --report {label}: status {done and done.returncode}, {done and done.stderr}")
        return None, None
    data = open(out, "rb").read()
    try:
        xml.dom.minidom.parseString(data)
    except Exception as e:  # noqa: BLE001 - any parse failure is the finding
        fail(f"{label}: the HTML does not parse as XML: {e}")
    if any(b < 0x20 and b not in (0x09, 0x0A, 0x0D) for b in data):
        fail(f"{label}: a control character in the HTML")
    parser = html5lib.HTMLParser(strict=False, namespaceHTMLElements=False)
    tree = parser.parse(data)
    return tree, data.decode("utf-8")


plain_tree, _ = html_report(example, "example")
tree, text = html_report(hostile_path, "hostile")
if plain_tree is not None and tree is not None:
    plain_tags, plain_attributes = names_in(plain_tree)
    tags, attributes = names_in(tree)
    if tags - plain_tags:
        fail(f"elements from the file in the HTML: {sorted(tags - plain_tags)}")
    if attributes - plain_attributes:
        fail(f"attributes from the file in the HTML: {sorted(attributes - plain_attributes)}")
    shown = "".join(tree.itertext())
    for n in names[:4]:
        if n not in shown:
            fail(f"the name {n!r} is not shown as text")
    heads = [h for h in tree.iter("h2")]
    if not any("bellnulesc[2Jend" in "".join(h.itertext()) for h in heads):
        fail("the name with control characters is not shown without them")
    # Five experts of equal weight: each 0.2 of the total, however large.
    if "(weight 0.2)" not in shown or "(weight 0)" in shown:
        fail("the weights of 1e308 are not shown as equal shares")

pdf = os.path.join(work, "hostile.pdf")
done = run([vantrel, "--report", hostile_path, pdf], timeout=120)
if done is None or done.returncode != 0:
    fail(f"the PDF report of the hostile session: {done and done.stderr}")
elif not open(pdf, "rb").read(5) == b"%PDF-":
    fail("the PDF report is not a PDF")

# The pools of weights 1e308 are those of equal weights.
rows = {}
done = run([solve, "--session", hostile_path, "--format", "json"])
if done is None or done.returncode != 0:
    fail(f"vantrel-solve on the hostile session: {done and done.stderr}")
else:
    # One JSON object a line; str.splitlines would also split at U+0085.
    lines = [json.loads(line) for line in done.stdout.decode().split("\n") if line]
    log = [r for r in lines if r.get("prior") == "log-pool"]
    if not log or log[0].get("outcome") != "fit" or not isinstance(log[0].get("a"), float):
        fail(f"the log pool of weights 1e308: {log}")

if failures:
    print(f"{len(failures)} failures")
    sys.exit(1)
print("all hostile sessions gave the sound result")
