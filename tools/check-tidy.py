#!/usr/bin/env python3
"""Runs clang-tidy with the repository's .clang-tidy (the naming rules) on every
source of a build folder whose files compile one at a time (VORLAX_BATCH=1),
and fails on any finding.

clang-tidy has no cache of its own, and reading a file costs it seconds, so
each file's result is kept under the compiler cache's root (`$CCACHE_DIR`,
else `$XDG_CACHE_HOME` or ~/.cache, in vorlax-tidy/), keyed by clang-tidy's
version, the .clang-tidy, the file's compile command and the content of the
file and of every header it reads (the build's dependency log, `ninja -t deps`,
lists them: the build must have compiled the file). A run after a change checks
only the files that read something changed. A file with no dependency record
is checked and not kept.

Usage: check-tidy.py BUILD_FOLDER [JOBS [PATH_REGEX]]: with a regular
expression, only the sources whose path below the checkout it matches (from
its start). Each finding is printed once (a
header's finding once for all the files that read it), as clang-tidy prints it.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
# The folders whose headers are checked where a source reads them.
FOLDERS = "host|runtime|classlib|platform|game|tools|tests|bench|fuzz"
# GCC's flags that clang does not know.
GCC_ONLY = {"-fno-lifetime-dse", "-Wno-subobject-linkage"}


def cache_root():
    if os.environ.get("CCACHE_DIR"):
        base = os.path.dirname(os.environ["CCACHE_DIR"].rstrip("/"))
    else:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
    return os.path.join(base, "vorlax-tidy")


def read_deps(build):
    """Object path (as ninja names it) -> the files it read."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True, text=True, check=True).stdout
    deps, current = {}, None
    for line in out.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target, _, state = line.partition(": #deps")
            current = None if "STALE" in state else deps.setdefault(target, [])
        elif current is not None:
            current.append(line.strip())
    return deps


_digests = {}


def digest(path):
    if path not in _digests:
        try:
            with open(path, "rb") as f:
                _digests[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            _digests[path] = "missing"
    return _digests[path]


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.realpath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    only = re.compile(sys.argv[3]) if len(sys.argv) > 3 else None
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    entries = [e for e in entries if os.path.realpath(e["file"]).startswith(ROOT + "/")
               and not os.path.realpath(e["file"]).startswith(build + "/")
               and (not only or only.match(os.path.relpath(os.path.realpath(e["file"]), ROOT)))]
    for e in entries:
        e["command"] = " ".join(w for w in e["command"].split(" ") if w not in GCC_ONLY)
    deps = read_deps(build)
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True, text=True, check=True).stdout
    header_filter = "^" + re.escape(ROOT) + "/(" + FOLDERS + ")/"
    common = hashlib.sha256()
    common.update(version.encode())
    common.update(FOLDERS.encode())
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        common.update(f.read())

    cache = cache_root()
    work = tempfile.mkdtemp(prefix="vorlax-tidy-")
    with open(os.path.join(work, "compile_commands.json"), "w") as f:
        json.dump(entries, f)

    def key_of(entry):
        words = entry["command"].split(" ")
        output = entry.get("output") or (words[words.index("-o") + 1] if "-o" in words else "")
        read = deps.get(output)
        if read is None:
            return None
        h = common.copy()
        # Paths count relative to the checkout, so that every clone on the
        # machine shares the results (as the compiler cache does).
        h.update(entry["command"].replace(ROOT, "@").encode())
        for path in [entry["file"]] + sorted(read):
            full = path if os.path.isabs(path) else os.path.join(build, path)
            h.update(full.replace(ROOT, "@").encode() + b"\0" + digest(full).encode() + b"\n")
        return h.hexdigest()

    def check(entry):
        key = key_of(entry)
        kept = os.path.join(cache, key[:2], key) if key else None
        if kept and os.path.exists(kept):
            with open(kept) as f:
                return f.read(), True
        run = subprocess.run(["clang-tidy", "-p", work, "--quiet", "--header-filter=" + header_filter, entry["file"]],
                             capture_output=True, text=True)
        text = run.stdout + ("" if run.returncode == 0 else "\n" + run.stderr)
        if run.returncode != 0 and not text.strip():
            text = f"clang-tidy failed on {entry['file']} (status {run.returncode})\n"
        if kept:
            os.makedirs(os.path.dirname(kept), exist_ok=True)
            with open(kept + ".part", "w") as f:
                f.write(text)
            os.replace(kept + ".part", kept)
        return text, False

    findings, seen, hits = [], set(), 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for text, hit in pool.map(check, entries):
            hits += hit
            block = []
            for line in text.splitlines():
                # A finding's first line names its place; its notes and
                # source lines follow until the next one.
                if re.match(r"^\S.*:\d+:\d+: (error|warning): ", line) or line.startswith("clang-tidy failed"):
                    block = [] if line in seen else [line]
                    seen.add(line)
                    if block:
                        findings.append(block)
                elif block and not re.match(r"^\d+ (warnings?|errors?) (generated|treated)", line):
                    block.append(line)
    print(f"clang-tidy: {len(entries)} files, {hits} from the cache, {len(entries) - hits} checked")
    for block in findings:
        print("\n".join(block))
    subprocess.run(["rm", "-rf", work])
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
