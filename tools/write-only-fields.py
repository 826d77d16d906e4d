#!/usr/bin/env python3
"""Lists the game's static fields (the `s_` names of game/) that the program
writes and never reads.

A field is a name `s_...` declared in game/ (a member of a statics block, a
function's or a file's static). Every other use of the name is a write when
it is the target of an assignment, a compound assignment, `++` or `--`, or of
an element store (`s_x[i] = ...`, `s_x->data()[i] = ...`,
`rt::IntArray::set(s.s_x, i, v)`), and a read
otherwise; a read inside an assignment to the same name (`s_x = s_x + 1`)
only feeds the name itself and does not count, nor does the name's place in
its block's reference list. The race-state hash's walk over the bytes of
whole blocks (game/race/assembly/RaceHash.cpp) names no field and is no
read: a field only the hash sees is write-only. Names are matched as text,
so two blocks with a field of the same name share their uses (a read of one
keeps both).

Prints the fields written and never read in game/, then those of them that
no test or tool reads either, and both counts. Run by hand from the
repository's root:

    python3 tools/write-only-fields.py [--verbose]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = (".h", ".cpp", ".hpp", ".cc", ".inc")

NAME = re.compile(r"\bs_[A-Za-z0-9_]+\b")
DECL = re.compile(
    r"^\s*(?!(?:return|delete|throw|case|goto|co_return|else|do)\b)(?:static\s+|inline\s+|constexpr\s+|const\s+|thread_local\s+|mutable\s+)*"
    r"[A-Za-z_][A-Za-z0-9_:<>,\s\*&]*?[\s\*&](s_[A-Za-z0-9_]+)\s*"
    r"(?:\[[^\]]*\]\s*)*(?:=[^=].*|\{.*\}\s*)?;\s*$"
)
ASSIGN = re.compile(r"\s*(?:=(?!=)|\+=|-=|\*=|/=|%=|&=|\|=|\^=|<<=|>>=)")
POST_STEP = re.compile(r"\s*(?:\+\+|--)\s*;")
PRE_STEP = re.compile(r"(?:\+\+|--)\s*(?:[A-Za-z_][A-Za-z0-9_]*\s*(?:\(\s*\))?\s*(?:\.|->)\s*)*$")
ELEMENT = re.compile(r"\s*(?:->\s*data\s*\(\s*\)\s*)?\[[^\]\[;]*\]\s*(?:=(?!=)|\+=|-=|\|=|&=|\+\+|--)")
# rt::IntArray::set(s.s_x, i, v), Ints::set(...), setIntAt(...), setRef(...)
SETTER = re.compile(r"\b(?:set|setIntAt|setRef)\s*\(\s*(?:[A-Za-z_][A-Za-z0-9_]*\s*(?:\(\s*\))?\s*(?:\.|->)\s*)*$")
REFLIST = re.compile(r"RT_REFERENCE_FIELDS\s*\(([^)]*)\)", re.S)


def strip(text):
    """Blanks comments and string and character literals, keeping offsets."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or (c == "'" and not (i and text[i - 1].isdigit())):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def files(top):
    for base, dirs, names in os.walk(os.path.join(ROOT, top)):
        dirs[:] = [d for d in dirs if d not in ("build", ".git")]
        for name in sorted(names):
            if name.endswith(SOURCES):
                yield os.path.join(base, name)


def stepped(code, start, end):
    """`++s_x;` or `s.s_x--;` as a statement of its own: a value used
    (`if (++s_x < n)`) is a read."""
    if POST_STEP.match(code, end):
        return True
    m = PRE_STEP.search(code, max(0, start - 80), start)
    if not m:
        return False
    before = code[max(0, m.start() - 40):m.start()].rstrip()
    return before.endswith((";", "{", "}", ")")) or re.search(r"\b(?:else|do)$", before) is not None


def statement_target(code, pos):
    """The name assigned by the statement around pos, if it assigns one."""
    start = max(code.rfind(";", 0, pos), code.rfind("{", 0, pos), code.rfind("}", 0, pos)) + 1
    for m in NAME.finditer(code, start, pos):
        if ASSIGN.match(code, m.end()):
            return m.group(0)
    return None


def uses(path, declared):
    """Yields (name, kind, line) for every use of a name in the file."""
    code = strip(open(path, encoding="utf-8", errors="replace").read())
    skip = set()
    for m in REFLIST.finditer(code):
        skip.update(range(m.start(1), m.end(1)))
    lines = code.split("\n")
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line) + 1)
    for number, line in enumerate(lines):
        d = DECL.match(line)
        if d and "(" not in line.split("=")[0]:
            declared.setdefault(d.group(1), []).append((path, number + 1))
            skip.add(offsets[number] + d.start(1))
    for m in NAME.finditer(code):
        if m.start() in skip:
            continue
        name = m.group(0)
        line = code.count("\n", 0, m.start()) + 1
        after = m.end()
        if stepped(code, m.start(), after) or ASSIGN.match(code, after) or ELEMENT.match(code, after) \
                or SETTER.search(code, max(0, m.start() - 80), m.start()):
            yield name, "write", line
        elif statement_target(code, m.start()) == name:
            yield name, "self", line
        else:
            yield name, "read", line


def main():
    verbose = "--verbose" in sys.argv
    declared = {}
    reads, writes, outside = {}, {}, {}
    for path in files("game"):
        for name, kind, line in uses(path, declared):
            table = reads if kind == "read" else writes
            table.setdefault(name, []).append((path, line))
    others = {}
    for top in ("tests", "tools", "bench", "fuzz"):
        for path in files(top):
            for name, kind, line in uses(path, others):
                if kind == "read":
                    outside.setdefault(name, []).append((path, line))
    write_only = sorted(n for n in declared if n not in reads)
    untested = [n for n in write_only if n not in outside]
    rel = lambda p: os.path.relpath(p, ROOT)
    print("Written and never read in game/:")
    for name in write_only:
        where = declared[name][0]
        mark = " " if name in outside else "*"
        print(f" {mark} {name:32} {rel(where[0])}:{where[1]}  writes {len(writes.get(name, []))}")
        if verbose and name in outside:
            for p, l in outside[name][:3]:
                print(f"      read by {rel(p)}:{l}")
    print(f"{len(write_only)} fields written and never read in game/, "
          f"{len(untested)} of them (*) read by no test or tool either")


if __name__ == "__main__":
    main()
