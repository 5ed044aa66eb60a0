#!/usr/bin/env python3
"""Extracts every peer-corpus archive with lhasa and with ours, and counts
the archives that lhasa tests OK and that ours extracts the same way: the
same files (names compared without case) with the same bytes. Symbolic
links, which ours refuses, are left out of lhasa's side.

    corpus-compare.py QUORIN_LHA [CORPUS_DIR] [-v] [--known ARCHIVE...]

Left aside: MacLHA's archives (MacBinary headers), lh0_dirs_bug.lzh (lhasa
is wrong there), the hostile regression archives, h2_huge.lzh (lhasa cuts
it at 4 GiB), and archives that lhasa tests OK but fails to extract or lists
no member of. Prints one line per
archive that differs (-v: per archive) and the counts; exits 1 when an
archive lhasa reads is not read alike, other than the --known ones (paths
relative to the corpus), 77 when lhasa or the corpus is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP_DIRS = {"maclha_224"}
# Paths relative to the corpus: a tool's own archive may share a hostile
# one's name (tascal_lha_051h/abspath.lzh is counted).
SKIP_FILES = {"lha_amiga_122/lh0_dirs_bug.lzh"} | {"regression/" + f for f in (
    "abspath.lzh", "badterm.lzh", "dotdot.lzh", "symlink1.lzh", "symlink2.lzh", "symlink3.lzh", "truncated.lzh")}
SUFFIXES = (".lzh", ".lha", ".lzs", ".pma")


def archives(corpus):
    for root, dirs, files in os.walk(corpus):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS)
        for f in sorted(files):
            if os.path.relpath(os.path.join(root, f), corpus).replace(os.sep, "/") in SKIP_FILES:
                continue
            if f.lower().endswith(SUFFIXES) or f.lower().startswith("sfx."):
                yield os.path.join(root, f)


def tree(top):
    """Relative lower-case path -> bytes (None for a folder). Links are left
    out, and so are folders that held nothing but links (made only for
    them)."""
    out = {}
    only_links = set()
    for root, dirs, files in os.walk(top, topdown=False):
        entries = [os.path.join(root, e) for e in dirs + files]
        if root != top and entries and all(os.path.islink(e) or e in only_links for e in entries):
            only_links.add(root)
        for d in dirs:
            p = os.path.join(root, d)
            if not os.path.islink(p) and p not in only_links:
                out[os.path.relpath(p, top).lower()] = None
        for f in files:
            p = os.path.join(root, f)
            if os.path.islink(p):
                continue
            with open(p, "rb") as fh:
                out[os.path.relpath(p, top).lower()] = fh.read()
    return out


def run(cmd, cwd):
    return subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)


def main():
    argv = sys.argv[1:]
    known = set()
    if "--known" in argv:
        k = argv.index("--known")
        known = set(argv[k + 1:])
        argv = argv[:k]
    args = [a for a in argv if a != "-v"]
    verbose = "-v" in argv
    if not args:
        print(__doc__)
        return 2
    ours = os.path.abspath(args[0])
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = args[1] if len(args) > 1 else os.path.join(here, "..", "..", "..", "shared", "corpus", "lha-peers")
    if not shutil.which("lhasa") or not os.path.isdir(corpus):
        print("corpus-compare: lhasa or the corpus is missing, skipped")
        return 77
    tested = alike = 0
    differ, lhasa_fails, lhasa_empty = [], [], []
    for a in archives(corpus):
        name = os.path.relpath(a, corpus)
        if os.path.basename(a) == "h2_huge.lzh":
            continue   # 4.7 GB of zeros, which lhasa cuts at 4 GiB; a test of its own checks ours
        if run(["lhasa", "t", a], corpus).returncode != 0:
            continue
        if b" 0 files " in run(["lhasa", "l", a], corpus).stdout:
            lhasa_empty.append(name)   # "tests OK" with nothing read (nameless level-0 entries)
            continue
        with tempfile.TemporaryDirectory() as t:
            theirs_dir, ours_dir = os.path.join(t, "lhasa"), os.path.join(t, "ours")
            os.mkdir(theirs_dir)
            os.mkdir(ours_dir)
            if run(["lhasa", "xq", a], theirs_dir).returncode != 0:
                lhasa_fails.append(name)   # tests OK but cannot write it (a file where a folder goes)
                continue
            tested += 1
            log = run([ours, "x", a, ours_dir + "/"], t).stdout.decode("utf-8", "replace")
            want, got = tree(theirs_dir), tree(ours_dir)
        if want == got:
            alike += 1
            if verbose:
                print("alike   " + name)
            continue
        why = []
        missing = sorted(set(want) - set(got))
        extra = sorted(set(got) - set(want))
        changed = sorted(k for k in set(want) & set(got) if want[k] != got[k])
        if missing:
            why.append("missing " + ", ".join(missing[:4]))
        if extra:
            why.append("extra " + ", ".join(extra[:4]))
        if changed:
            why.append("bytes differ in " + ", ".join(changed[:4]))
        differ.append(name)
        print("differs %s: %s" % (name, "; ".join(why)))
        if verbose:
            print("        " + log.strip().replace("\n", "\n        "))
    for name in lhasa_empty:
        print("lhasa tests OK but lists no member of %s (not counted)" % name)
    for name in lhasa_fails:
        print("lhasa tests OK but fails to extract %s (not counted)" % name)
    print("corpus: lhasa tests and extracts %d archives; ours extracts %d of them alike" % (tested, alike))
    unexpected = [d for d in differ if d not in known]
    for name in sorted(known - set(differ)):
        print("known to differ but alike now (or missing): " + name)
    if unexpected:
        print("unexpected differences: " + ", ".join(unexpected))
    return 1 if unexpected else 0


if __name__ == "__main__":
    sys.exit(main())
