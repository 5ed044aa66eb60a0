#!/usr/bin/env python3
"""The program's Qt Linguist files against its sources.

    check-translations.py LUPDATE SRC_DIR TS...
    check-translations.py --update LUPDATE SRC_DIR TS...

Runs lupdate over SRC_DIR into a copy of each .ts and fails on a message
that is unfinished (a new or changed source text), vanished or obsolete (a
text no source has any more), empty, or whose translation does not use the
same %1, %2 ... and %n as its source. With --update it writes the tree's
files instead (new texts come in unfinished, vanished ones go), for a
translator to finish.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# The source texts are Japanese; -locations none keeps a .ts unchanged
# when only line numbers move.
OPTIONS = ["-silent", "-locations", "none", "-source-language", "ja_JP"]
PLACE = re.compile(r"%(?:\d+|n)")


def lupdate(tool, src, ts, drop_vanished):
    lang = re.search(r"_([a-z]{2}(?:_[A-Z]{2})?)\.ts$", ts).group(1)
    argv = [tool, *OPTIONS, "-target-language", lang, *(["-no-obsolete"] if drop_vanished else []), src, "-ts", ts]
    p = subprocess.run(argv, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"lupdate failed on {ts}:\n{p.stderr}")


def problems_of(ts, name):
    found = []
    for context in ET.parse(ts).getroot().iter("context"):
        ctx = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            where = f"{name}: {ctx}: {source!r}"
            tr = message.find("translation")
            kind = tr.get("type") if tr is not None else "missing"
            if kind in ("vanished", "obsolete"):
                found.append(f"{where}: {kind} (no source has it any more)")
                continue
            if kind == "unfinished" or kind == "missing":
                found.append(f"{where}: unfinished")
                continue
            forms = [f.text or "" for f in tr.iter("numerusform")] if message.get("numerus") == "yes" else [tr.text or ""]
            if not all(forms):
                found.append(f"{where}: empty translation")
                continue
            for form in forms:
                if sorted(set(PLACE.findall(form))) != sorted(set(PLACE.findall(source))):
                    found.append(f"{where}: the translation {form!r} has other %-places than its source")
    return found


def main():
    args = sys.argv[1:]
    update = args and args[0] == "--update"
    if update:
        args = args[1:]
    tool, src, *files = args
    if update:
        for ts in files:
            lupdate(tool, src, ts, True)
            print(f"{ts}: updated")
        return 0
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for ts in files:
            copy = os.path.join(tmp, os.path.basename(ts))
            shutil.copyfile(ts, copy)
            lupdate(tool, src, copy, False)
            problems += problems_of(copy, os.path.basename(ts))
    for p in problems:
        print("FAIL:", p)
    print(f"{len(files)} translation files checked, {len(problems)} problems")
    if problems:
        print("Build the target quorin_update_translations, then translate what it marked unfinished.")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
