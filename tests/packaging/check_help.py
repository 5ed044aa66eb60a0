#!/usr/bin/env python3
"""--help, --version and the manual pages of the installed programs.

Every program answers --help and --version on standard output with status
0 and nothing on standard error, without a display and without opening a
window; its manual page (MAN_DIR/NAME.1, and its translations in
MAN_DIR/LANG/NAME.1) carries the release and lists exactly the commands,
options and environment variables that --help lists in that language
(QUORIN_LANG=LANG; English for MAN_DIR/NAME.1). A program of SPEAKS_BOTH
says its --help in English without a Japanese character, and in Japanese
under QUORIN_LANG=ja.

    check_help.py VERSION BIN_DIR MAN_DIR
"""
import os
import re
import shutil
import subprocess
import sys

PROGRAMS = ["quorin", "quorin-build", "quorin-lha"]
# The programs whose every text is translated.
SPEAKS_BOTH = ["quorin", "quorin-build", "quorin-lha"]
JAPANESE = re.compile(r"[\u3040-\u30ff\u3400-\u9fff\uff00-\uffef]")

# An item of --help: a line indented by two blanks, then the item (options
# joined by ", "), then two blanks or the end of the line.
HELP_ITEM = re.compile(r"^  (\S.*?)(?:\s{2,}|$)")
# What counts as an item's name: an option, a one-letter command or an
# environment variable. Metavariables (OUTPUT.exe, FOLDER/) do not.
NAME = re.compile(r"^(-[-+\w]*|[a-z]|[A-Z][A-Z0-9]*_[A-Z0-9_]+)$")

# Two Japanese characters with a blank between them.
STRAY_BLANK = re.compile(r"[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef] [\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")

failures = []


def fail(program, what):
    failures.append(f"{program}: {what}")


def names_of(item):
    """'-a, -a1' -> {'-a', '-a1'}; '-o OUTPUT.exe' -> {'-o'}."""
    names = set()
    for piece in item.split(", "):
        words = piece.split()
        if words and NAME.match(words[0]):
            names.add(words[0])
    return names


def help_items(text):
    names = set()
    for line in text.splitlines():
        m = HELP_ITEM.match(line)
        if m:
            names |= names_of(m.group(1))
    return names


def plain_roff(line):
    line = re.sub(r"\\f[BIRP]", "", line)
    line = line.replace("\\-", "-").replace("\\e", "\\").replace("\\&", "")
    m = re.match(r'^\.(?:B|I|BR|BI|IR|RB|IB|RI)\s+(.*)$', line)
    if m:
        # Font macros alternate their words; quotes group them.
        parts = re.findall(r'"([^"]*)"|(\S+)', m.group(1))
        line = "".join(a or b for a, b in parts)
    return line.strip()


def man_items(text):
    names = set()
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.strip() == ".TP" and i + 1 < len(lines):
            names |= names_of(plain_roff(lines[i + 1]))
    return names


def check_page(program, path, version, in_help, groff):
    name = os.path.relpath(path, os.path.dirname(os.path.dirname(path)))
    try:
        with open(path, encoding="utf-8") as f:
            page = f.read()
    except OSError as e:
        fail(program, f"no manual page: {e}")
        return
    th = next((l for l in page.splitlines() if l.startswith(".TH ")), "")
    if f'"quorin {version}"' not in th:
        fail(program, f"{name}: the .TH line does not carry quorin {version}: {th}")
    in_man = man_items(page)
    for item in sorted(in_help - in_man):
        fail(program, f"{item} is in --help but not in {name}")
    for item in sorted(in_man - in_help):
        fail(program, f"{item} is in {name} but not in --help")
    if groff:
        # -k: the page is UTF-8; -ww: every warning.
        g = subprocess.run([groff, "-k", "-man", "-ww", "-z", "-Tutf8"], input=page.encode(),
                           capture_output=True)
        if g.returncode != 0 or g.stderr:
            fail(program, f"groff warns about {name}: {g.stderr.decode(errors='replace')}")
        # Japanese has no blanks between words: a source line break inside a
        # sentence must not turn into one.
        shown = subprocess.run([groff, "-k", "-man", "-Tutf8", "-P-cbou"], input=page.encode(),
                               capture_output=True).stdout.decode("utf-8", errors="replace")
        for line in shown.splitlines():
            m = STRAY_BLANK.search(line)
            if m:
                fail(program, f"{name}: a blank between Japanese words: {line.strip()!r}")
                break
    date = th.split('"')[1] if th.count('"') >= 2 else ""
    if not re.fullmatch(r"\d{4}-\d{2}-\d{2}", date):
        fail(program, f"{name}: the .TH line carries no date (YYYY-MM-DD): {th}")


def run(argv, env, timeout=30):
    try:
        p = subprocess.run(argv, env=env, capture_output=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    return p


def main():
    version, bin_dir, man_dir = sys.argv[1:4]
    # No display: a program that wanted a window would say so and fail.
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["LC_ALL"] = "C.UTF-8"
    groff = shutil.which("groff")
    for program in PROGRAMS:
        exe = os.path.join(bin_dir, program)
        for request in ("--help", "--version"):
            p = run([exe, request], env)
            if p is None:
                fail(program, f"{request} did not end")
                continue
            if p.returncode != 0:
                fail(program, f"{request} exits {p.returncode}")
            if p.stderr:
                fail(program, f"{request} writes to standard error: {p.stderr[:200]!r}")
            if request == "--version" and p.stdout != f"{program} {version}\n".encode():
                fail(program, f"--version says {p.stdout[:100]!r}, not '{program} {version}'")
            if request == "--help" and b"Usage:" not in p.stdout and "使い方:".encode() not in p.stdout:
                fail(program, f"--help shows no usage: {p.stdout[:200]!r}")
        pages = [("en", os.path.join(man_dir, program + ".1"))]
        pages += sorted((d, os.path.join(man_dir, d, program + ".1")) for d in os.listdir(man_dir)
                        if os.path.isfile(os.path.join(man_dir, d, program + ".1")))
        for lang, path in pages:
            help_text = run([exe, "--help"], dict(env, QUORIN_LANG=lang))
            if help_text is None:
                continue
            text = help_text.stdout.decode("utf-8")
            in_help = help_items(text)
            if not in_help:
                fail(program, f"--help under QUORIN_LANG={lang} lists no item")
            if program in SPEAKS_BOTH and (lang == "en") == bool(JAPANESE.search(text)):
                fail(program, f"--help under QUORIN_LANG={lang} is not in that language: {text[:200]!r}")
            check_page(program, path, version, in_help, groff)

    # The window program answers before it looks for a display: with the
    # offscreen platform it would open its window and wait instead.
    offscreen = dict(env, QT_QPA_PLATFORM="offscreen")
    p = run([os.path.join(bin_dir, "quorin"), "--help"], offscreen, timeout=20)
    if p is None or p.returncode != 0:
        fail("quorin", "--help opens a window or fails when a display is there")

    # Without a display the window program says so in one line, status 2, in
    # the chosen language.
    for lang in ("en", "ja"):
        p = run([os.path.join(bin_dir, "quorin")], dict(env, QUORIN_LANG=lang))
        said = p.stderr.decode("utf-8", errors="replace") if p else ""
        if p is None or p.returncode != 2 or said.count("\n") != 1 or (lang == "ja") != bool(JAPANESE.search(said)):
            fail("quorin", f"without a display under QUORIN_LANG={lang}: {p and p.returncode} {said!r}")

    # quorin-lha alone: the usage on standard error, status 2, and no
    # pointer into the source tree.
    p = run([os.path.join(bin_dir, "quorin-lha")], env)
    if p is None or p.returncode != 2 or p.stdout or b"Usage:" not in p.stderr or b"src/" in p.stderr:
        fail("quorin-lha", f"without arguments: {p and (p.returncode, p.stdout[:80], p.stderr[:200])}")

    if not groff:
        print("SKIP: groff is not installed: the manual pages are not checked for roff mistakes")
    for f in failures:
        print("FAIL:", f)
    print(f"{len(PROGRAMS)} programs checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
