#!/usr/bin/env python3
"""The two checks of every source that a build's batches would hide, run on a
batched build folder (cmake/VorlaxTargets.cmake, VORLAX_BATCH) that has been
built, and failing on any finding:

- each file compiles alone: a file that a batch compiles after others could
  use what they included without including it. Every file of a batch but its
  first (which the batch compiles as it would alone) is parsed by itself with
  the batch's flags (`clang++ -fsyntax-only`: a missing include shows while
  parsing, and clang parses in two thirds of the compiler's time); a file that
  the build compiles alone is compiled alone already. A file whose own
  includes reach GoogleTest's headers reads them precompiled (`parse`).
- the naming rules of the repository's .clang-tidy: clang-tidy on each of the
  build's compiler runs, a batch whole (its files are read once, and most of a
  file's reading is the headers that the batch shares), findings in the
  files and headers below the folders of the checkout.

Neither clang-tidy nor a parse has a cache of its own, so each result is kept
under the compiler cache's root (`$CCACHE_DIR`, else `$XDG_CACHE_HOME` or
~/.cache, in vorlax-checks/), keyed by the tool's version, the .clang-tidy,
the command and the content of the file and of every file it reads: a
batch's from the build's dependency log (`ninja -t deps`), a parsed file's
from its parse (clang's dependency output), a source the build does not
compile from the preprocessor's list. A run after a change checks only what
reads something changed. A compiler run whose reads cannot be listed is
checked and not kept.

Usage: check-sources.py BUILD_FOLDER [JOBS [PATH_REGEX [NAMING_REGEX]]]: with a
regular expression, only the sources whose path below the checkout it matches
(from its start) are checked, and of those the naming rules hold only for the
ones NAMING_REGEX matches too (every one when it is not given). Each finding
is printed once (a header's finding once for all the files that read it), as
the tool prints it.
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
# The folders whose headers are checked where a source reads them.
FOLDERS = "host|runtime|classlib|platform|game|tools|tests|bench|fuzz"
# GCC's flags that clang does not know.
GCC_ONLY = {"-fno-lifetime-dse", "-Wno-subobject-linkage"}


# clang's parses take most of their memory from the C library's allocator,
# whose heap pages, faulted in 4 KiB at a time, cost a parse a fifth of its
# time; asked to (a tunable that older C libraries ignore, as the system does
# where it has no large pages), the allocator has them come in 2 MiB pages.
# Nothing a parse finds changes.
def tool_environment():
    env = dict(os.environ)
    tunables = [t for t in env.get("GLIBC_TUNABLES", "").split(":") if t]
    env["GLIBC_TUNABLES"] = ":".join(tunables + ["glibc.malloc.hugetlb=1"])
    return env


TOOL_ENV = tool_environment()


def cache_root():
    if os.environ.get("CCACHE_DIR"):
        base = os.path.dirname(os.environ["CCACHE_DIR"].rstrip("/"))
    else:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
    return os.path.join(base, "vorlax-checks")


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


def read_depfile(path):
    """The files a make-style dependency file lists, its target left out."""
    with open(path) as f:
        text = f.read().replace("\\\n", " ")
    _, _, files = text.partition(": ")
    return [name.replace("\\ ", " ") for name in re.findall(r"(?:\\ |\S)+", files)]


_digests = {}


def digest(path):
    if path not in _digests:
        try:
            with open(path, "rb") as f:
                _digests[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            _digests[path] = "missing"
    return _digests[path]


# Paths count relative to the checkout, so that every clone on the machine
# shares the results (as the compiler cache does).
HERE = "@ROOT@"


# The checkout's path counts only as a whole name: a folder beside it whose
# name begins with the checkout's (a compiler cache at /x/clone-cache beside
# /x/clone) is another folder, and stays as it is.
_ROOT_NAME = re.compile(re.escape(ROOT) + r"(?![\w.-])")
_HERE_NAME = re.compile(re.escape(HERE) + r"(?![\w.-])")


def relative(text):
    return _ROOT_NAME.sub(lambda _: HERE, text)


def absolute(text):
    return _HERE_NAME.sub(lambda _: ROOT, text)


INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
_reaches = {}


def reaches_gtest(path):
    """Whether the file's own include lines, or those of the checkout's
    headers it includes, include <gtest/gtest.h> or <gmock/gmock.h>."""
    seen, todo = set(), [path]
    while todo:
        file = todo.pop()
        if file in seen:
            continue
        seen.add(file)
        if file in _reaches:
            if _reaches[file]:
                return True
            continue
        try:
            with open(file) as f:
                lines = INCLUDE.findall(f.read())
        except OSError:
            continue
        for kind, name in lines:
            if kind == "<" and name in ("gtest/gtest.h", "gmock/gmock.h"):
                _reaches[path] = True
                return True
            for base in (ROOT, os.path.dirname(file)):
                if kind == '"' and os.path.isfile(os.path.join(base, name)):
                    todo.append(os.path.normpath(os.path.join(base, name)))
                    break
    _reaches[path] = False
    return False


def version_of(tool):
    return subprocess.run([tool, "--version"], capture_output=True, text=True, check=True).stdout


def write_kept(kept, text):
    os.makedirs(os.path.dirname(kept), exist_ok=True)
    with open(kept + ".part", "w") as f:
        f.write(text)
    os.replace(kept + ".part", kept)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = os.path.realpath(sys.argv[1])
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else os.cpu_count()
    only = re.compile(sys.argv[3]) if len(sys.argv) > 3 else None
    named = re.compile(sys.argv[4]) if len(sys.argv) > 4 else None

    def wanted(path, rule=None):
        path = os.path.realpath(path)
        return (path.startswith(ROOT + "/") and not path.startswith(build + "/")
                and all(not r or r.match(os.path.relpath(path, ROOT)) for r in (only, rule)))

    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    # The build's compiler runs on the checked sources: each source the build
    # compiles by itself, and each batch (a generated file in the build
    # folder) of them, with its files in their order.
    runs, alone = [], []
    for e in entries:
        e["command"] = " ".join(w for w in e["command"].split(" ") if w not in GCC_ONLY)
        if e["file"].startswith(build + "/") and "/batches/" in e["file"]:
            with open(e["file"]) as f:
                files = [os.path.join(ROOT, p) for p in re.findall(r'^#include "(.*)"$', f.read(), re.M)]
            if files and all(wanted(p, named) for p in files):
                runs.append(e)
            alone += [(e, p) for p in files[1:] if wanted(p)]
        elif wanted(e["file"], named):
            runs.append(e)
    deps = read_deps(build)
    tidy_version = version_of("clang-tidy")
    clang_version = version_of("clang++")
    header_filter = "^" + re.escape(ROOT) + "/(" + FOLDERS + ")/"
    tidy_common = hashlib.sha256()
    tidy_common.update(tidy_version.encode())
    tidy_common.update(FOLDERS.encode())
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        tidy_common.update(f.read())

    cache = cache_root()
    work = tempfile.mkdtemp(prefix="vorlax-checks-")
    with open(os.path.join(work, "compile_commands.json"), "w") as f:
        json.dump(runs, f)

    def clang_flags(entry):
        """The entry's compiler run as clang's, without its output and source."""
        words = shlex.split(entry["command"])
        if "-o" in words:
            del words[words.index("-o"):words.index("-o") + 2]
        return ["clang++"] + [w for w in words[1:] if w not in ("-c", entry["file"])] + ["-w"]

    def tidy_key(entry):
        words = entry["command"].split(" ")
        output = entry.get("output") or (words[words.index("-o") + 1] if "-o" in words else "")
        read = deps.get(output)
        if read is None:
            # A source the build does not compile (a program that only
            # another build makes) has no record in the build's log: the
            # preprocessor lists what it reads, in a tenth of a check's time.
            depfile = os.path.join(work, hashlib.sha256(entry["file"].encode()).hexdigest() + ".deps")
            run = subprocess.run(clang_flags(entry) + ["-M", "-MF", depfile, entry["file"]],
                                 cwd=entry["directory"], capture_output=True, env=TOOL_ENV)
            if run.returncode != 0 or not os.path.exists(depfile):
                return None
            read = [os.path.normpath(os.path.join(entry["directory"], p)) for p in read_depfile(depfile)]
        h = tidy_common.copy()
        h.update(relative(entry["command"]).encode())
        for path in [entry["file"]] + sorted(read):
            full = path if os.path.isabs(path) else os.path.join(build, path)
            h.update(relative(full).encode() + b"\0" + digest(full).encode() + b"\n")
        return h.hexdigest()

    def tidy(entry):
        key = tidy_key(entry)
        kept = os.path.join(cache, "tidy", key[:2], key) if key else None
        if kept and os.path.exists(kept):
            with open(kept) as f:
                return absolute(f.read()), True
        run = subprocess.run(["clang-tidy", "-p", work, "--quiet", "--header-filter=" + header_filter, entry["file"]],
                             capture_output=True, text=True, env=TOOL_ENV)
        text = run.stdout + ("" if run.returncode == 0 else "\n" + run.stderr)
        if run.returncode != 0 and not text.strip():
            text = f"clang-tidy failed on {entry['file']} (status {run.returncode})\n"
        if kept:
            write_kept(kept, relative(text))
        return text, False

    # A test parsed alone spends half its time or more in GoogleTest's
    # headers. A file whose own includes reach them (its own lines, or those
    # of the checkout's headers it includes) reads them from a header
    # precompiled once for its flags: what it sees alone is then what it
    # would see without, so a missing include shows as before.
    gtest_header = os.path.join(cache, "pch", "gtest.h")
    write_kept(gtest_header, "#include <gtest/gtest.h>\n")
    pchs, pch_lock = {}, threading.Lock()

    def precompiled(flags, directory):
        """The path of GoogleTest's headers precompiled with `flags`, or
        None where they do not precompile."""
        key = hashlib.sha256(" ".join(flags).encode()).hexdigest()
        with pch_lock:
            if key not in pchs:
                pch = os.path.join(work, key + ".pch")
                run = subprocess.run(flags + ["-x", "c++-header", gtest_header, "-o", pch], cwd=directory,
                                     capture_output=True, env=TOOL_ENV)
                pchs[key] = pch if run.returncode == 0 else None
            return pchs[key]

    def parse(batch, path):
        """The file `path` of `batch` parsed alone with the batch's flags;
        kept with the files it read and their digests, which must still
        match for the result to stand."""
        flags = clang_flags(batch)
        words = flags + ["-fsyntax-only", path]
        h = hashlib.sha256()
        h.update(clang_version.encode())
        h.update(relative(" ".join(words)).encode() + b"\0" + digest(path).encode())
        key = h.hexdigest()
        kept = os.path.join(cache, "alone", key[:2], key)
        if os.path.exists(kept):
            with open(kept) as f:
                record = json.load(f)
            if all(digest(absolute(p)) == d for p, d in record["read"]):
                return absolute(record["text"]), True
        # Precompiled only once a parse needs it: a run whose results were
        # all kept makes none.
        pch = precompiled(flags, batch["directory"]) if reaches_gtest(path) else None
        if pch:
            words = flags + ["-include-pch", pch, "-fsyntax-only", path]
        depfile = os.path.join(work, key + ".d")
        run = subprocess.run(words + ["-MD", "-MF", depfile], cwd=batch["directory"], capture_output=True, text=True,
                             env=TOOL_ENV)
        text = "" if run.returncode == 0 else run.stdout + run.stderr
        if run.returncode != 0 and not re.search(r": (fatal )?error: ", text):
            text = f"{path}:1:1: error: clang++ failed (status {run.returncode})\n{text}"
        if os.path.exists(depfile):
            read = [os.path.normpath(os.path.join(batch["directory"], p)) for p in read_depfile(depfile)]
            record = {"read": [[relative(p), digest(p)] for p in sorted(set(read))], "text": relative(text)}
            write_kept(kept, json.dumps(record))
        return text, False

    findings, seen, hits = [], set(), 0

    def collect(text):
        block = []
        for line in text.splitlines():
            # A finding's first line names its place; its notes and source
            # lines follow until the next one.
            if re.match(r"^\S.*:\d+:\d+: (fatal )?(error|warning): ", line) or line.startswith("clang-tidy failed"):
                block = [] if line in seen else [line]
                seen.add(line)
                if block:
                    findings.append(block)
            elif block and not re.match(r"^\d+ (warnings?|errors?) (generated|treated)", line):
                block.append(line)

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        parses = [pool.submit(parse, batch, path) for batch, path in alone]
        checks = [pool.submit(tidy, entry) for entry in runs]
        for future in parses + checks:
            text, hit = future.result()
            hits += hit
            collect(text)
    print(f"alone: {len(alone)} files parsed by themselves; clang-tidy: {len(runs)} compiler runs; "
          f"{hits} results from the cache")
    for block in findings:
        print("\n".join(block))
    subprocess.run(["rm", "-rf", work])
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
