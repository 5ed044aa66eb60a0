#!/usr/bin/env python3
"""The archiver's catalogs against its sources.

    check-catalog.py LHA_DIR

Extracts every text the sources mark (tr, trn, N_; see src/text/say.h)
with xgettext, merges it into each catalog po/*.po with msgmerge, and fails
on an entry that is untranslated (a new text), fuzzy (an English text that
changed) or obsolete (a text the sources no longer have), and on a
translation whose %s do not match its English (msgfmt --check). Exit 77
(skipped) when the gettext tools are not installed.

To bring a catalog up to date after changing texts, run it with --update:
the catalog gets the new entries, empty, and loses the vanished ones; then
translate the new ones and take out the fuzzy marks.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

KEYWORDS = ["--keyword=", "--keyword=tr:1", "--keyword=trn:1,2", "--keyword=N_"]


def sources(lha_dir):
    found = []
    for sub in ("src", "tools"):
        for root, _, files in os.walk(os.path.join(lha_dir, sub)):
            found += [os.path.join(root, f) for f in files if f.endswith((".cpp", ".h"))]
    return sorted(found)


def run(argv):
    p = subprocess.run(argv, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"{' '.join(argv[:2])} failed:\n{p.stderr}")
    return p


def entries(path):
    """(flags, msgid, translated, obsolete) of each entry but the header."""
    text = open(path, encoding="utf-8").read()
    out = []
    for block in text.split("\n\n"):
        lines = [l for l in block.strip().splitlines() if l]
        if not lines:
            continue
        obsolete = all(l.startswith("#~") for l in lines if not l.startswith("# "))
        body = [l[2:].strip() if l.startswith("#~") else l for l in lines]
        flags = {f.strip() for l in body if l.startswith("#,") for f in l[2:].split(",")}
        key, strs = None, {}
        for l in body:
            m = re.match(r"^(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?)\s+(.*)$", l)
            if m:
                key = m.group(1)
                strs[key] = m.group(2)[1:-1]
            elif l.startswith('"') and key:
                strs[key] += l[1:-1]
        msgid = strs.get("msgid", "")
        if not msgid and "msgid" in strs and not obsolete:
            continue   # the header
        translated = [v for k, v in strs.items() if k.startswith("msgstr")]
        out.append((flags, msgid, all(translated) and bool(translated), obsolete))
    return out


def main():
    update = "--update" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--update"]
    lha_dir = os.path.abspath(args[0])
    tools = [shutil.which(t) for t in ("xgettext", "msgmerge", "msgfmt", "msgattrib")]
    if not all(tools):
        print("SKIP: the gettext tools (xgettext, msgmerge, msgfmt, msgattrib) are not installed")
        return 77
    xgettext, msgmerge, msgfmt, _ = tools
    po_dir = os.path.join(lha_dir, "po")
    catalogs = sorted(f for f in os.listdir(po_dir) if f.endswith(".po"))
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "quorin-lha.pot")
        run([xgettext, "--from-code=UTF-8", "--language=C++", *KEYWORDS, "--add-comments=TRANSLATORS:",
             "--no-location", "--sort-output", "--omit-header", "-o", pot, *sources(lha_dir)])
        for name in catalogs:
            catalog = os.path.join(po_dir, name)
            merged = os.path.join(tmp, name)
            run([msgmerge, "--quiet", "--no-location", "--no-wrap", "--sort-output", "-o", merged, catalog, pot])
            if update:
                run(["msgattrib", "--no-obsolete", "--no-wrap", "-o", catalog, merged])
                print(f"{name}: updated")
                continue
            for flags, msgid, translated, obsolete in entries(merged):
                shown = msgid if len(msgid) < 70 else msgid[:67] + "..."
                if obsolete:
                    problems.append(f"{name}: obsolete (no source has it any more): {shown}")
                elif "fuzzy" in flags:
                    problems.append(f"{name}: fuzzy (its English changed): {shown}")
                elif not translated:
                    problems.append(f"{name}: untranslated: {shown}")
            check = subprocess.run([msgfmt, "--check", "-o", os.devnull, merged], capture_output=True, text=True)
            if check.returncode != 0:
                problems.append(f"{name}: msgfmt --check: {check.stderr.strip()}")
    for p in problems:
        print("FAIL:", p)
    print(f"{len(catalogs)} catalogs checked, {len(problems)} problems")
    if problems:
        print(f"Run {sys.argv[0]} --update {args[0]}, then translate what it added.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
