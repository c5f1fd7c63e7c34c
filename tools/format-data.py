#!/usr/bin/env python3
"""Writes every data file (data/**/*.json, tests/data/**/*.json) in the one JSON format of the
repository, or with --check only says which files differ (CI runs it so, beside tools/format.sh).

The format: two spaces a level; a value goes on one line when that line stays within 120
characters, otherwise its entries go one a line (a scene table's rows, one a line, whatever their
length); keys keep their order; text stays as written (no \\u escapes); numbers keep their value
(floats in their shortest exact spelling); one newline at the end. A file is rewritten only when it
reads back as the very same value.

    tools/format-data.py [--check] [FILE...]    # no FILE: every tracked data file
"""
import json
import math
import subprocess
import sys
from pathlib import Path

WIDTH = 120
INDENT = 2
PATTERNS = ["data/*.json", "data/**/*.json", "tests/data/*.json", "tests/data/**/*.json"]
FAULTY_ON_PURPOSE = "tests/data/data_format/"  # the check's own fixtures, some out of the format on purpose


def one_line(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "), allow_nan=False)


def write(value, indent, head, tail, kind=""):
    """`value` at `indent` spaces, after `head` (a key) and before `tail` (a comma) on its line.
    `kind` is "table" for a scene table ({"template", "columns", "rows"}), "rows" for its rows and
    "row" for one of them: a row stays on one line whatever its length, so the table reads as one."""
    pad = " " * indent
    flat = one_line(value)
    structured = isinstance(value, (dict, list)) and value
    if not structured or (kind == "row" and isinstance(value, list)) or len(pad + head + flat + tail) <= WIDTH:
        return pad + head + flat + tail
    inner = indent + INDENT
    if isinstance(value, dict):
        items = list(value.items())
        lines = [
            write(v, inner, one_line(k) + ": ", "," if i + 1 < len(items) else "", part(kind, k))
            for i, (k, v) in enumerate(items)
        ]
        return "\n".join([pad + head + "{"] + lines + [pad + "}" + tail])
    each = "row" if kind == "rows" else ""
    lines = [write(v, inner, "", "," if i + 1 < len(value) else "", each) for i, v in enumerate(value)]
    return "\n".join([pad + head + "["] + lines + [pad + "]" + tail])


def part(kind, key):
    """What the value under `key` of an object of `kind` is."""
    if key == "table":
        return "table"
    return "rows" if kind == "table" and key == "rows" else ""


def no_duplicate_keys(pairs):
    seen = set()
    for k, _ in pairs:
        if k in seen:
            raise ValueError(f'the key "{k}" is given twice')
        seen.add(k)
    return dict(pairs)


def parse(text):
    def constant(name):
        raise ValueError(f"{name} is not a JSON number")

    return json.loads(text, object_pairs_hook=no_duplicate_keys, parse_constant=constant)


def same(a, b):
    """Equal as data, a whole number never taken for a float nor the other way round."""
    if type(a) is not type(b):
        return False
    if isinstance(a, dict):
        return list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float):
        return a == b and math.copysign(1, a) == math.copysign(1, b)
    return a == b


def formatted(text):
    value = parse(text)
    out = write(value, 0, "", "") + "\n"
    if not same(parse(out), value):
        raise ValueError("would not read back as the same data")
    return out


def tracked(root):
    """The data files git tracks; outside a git checkout (an unpacked archive), the ones on disk."""
    try:
        listed = subprocess.run(["git", "ls-files", "--", *PATTERNS], cwd=root, capture_output=True, text=True,
                                check=True).stdout.split()
    except (OSError, subprocess.CalledProcessError):
        listed = [p.relative_to(root).as_posix() for d in ("data", "tests/data") for p in (root / d).rglob("*.json")]
    return sorted({root / p for p in listed if not p.startswith(FAULTY_ON_PURPOSE)})


def main(argv):
    check = "--check" in argv
    names = [a for a in argv if a != "--check"]
    root = Path(__file__).resolve().parent.parent
    files = [Path(n) for n in names] if names else tracked(root)
    differ, faults = [], []
    for f in files:
        try:
            text = f.read_text(encoding="utf-8")
            out = formatted(text)
        except (OSError, UnicodeDecodeError, ValueError) as e:  # json's own errors are ValueErrors
            faults.append(f"{f}: {e}")
            continue
        if out == text:
            continue
        differ.append(f)
        if not check:
            f.write_text(out, encoding="utf-8")
    for line in faults:
        print(line, file=sys.stderr)
    if check:
        for f in differ:
            print(f"{f}: not in the data format (tools/format-data.py writes it so)", file=sys.stderr)
        print(f"data formatting: {len(files) - len(differ) - len(faults)} of {len(files)} files as the format says")
        return 1 if differ or faults else 0
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
