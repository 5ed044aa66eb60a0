#!/usr/bin/env python3
"""Compiles a gettext catalog into the archiver library.

    po2cpp.py CATALOG.po OUTPUT.cpp ARRAY

Writes lha::text::ARRAY (and ARRAYCount): the translated entries of the
catalog, sorted byte by byte by their English text, as text/catalog.h
declares them. Entries marked fuzzy or left empty are not compiled (the
library then says them in English); a plural entry is keyed by its
singular and keeps its first form, the only one Japanese has. A catalog
that does not parse fails the build.
"""
import sys


def unquote(s, where):
    if len(s) < 2 or s[0] != '"' or s[-1] != '"':
        sys.exit(f"{where}: not a quoted string: {s}")
    out, i, s = [], 0, s[1:-1]
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "r": "\r"}
    while i < len(s):
        c = s[i]
        if c == "\\":
            if i + 1 >= len(s) or s[i + 1] not in escapes:
                sys.exit(f"{where}: unknown escape in {s}")
            out.append(escapes[s[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def entries(path):
    """Yields (msgctxt, msgid, [msgstr...], flags) for every live entry."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    entry, key, flags = {}, None, set()

    def done():
        if "msgid" in entry:
            forms = [entry[k] for k in sorted(k for k in entry if k.startswith("msgstr"))]
            yield entry.get("msgctxt"), entry["msgid"], forms, set(flags)

    for n, line in enumerate(lines, 1):
        where = f"{path}:{n}"
        line = line.strip()
        if line.startswith("#~"):
            continue   # obsolete: the completeness check reports it
        if not line:
            yield from done()
            entry, key, flags = {}, None, set()
            continue
        if line.startswith("#,"):
            flags |= {f.strip() for f in line[2:].split(",")}
            continue
        if line.startswith("#"):
            continue
        if line.startswith('"'):
            if key is None:
                sys.exit(f"{where}: a continuation without a keyword")
            entry[key] += unquote(line, where)
            continue
        word, _, rest = line.partition(" ")
        if word.startswith("msgstr[") or word in ("msgctxt", "msgid", "msgid_plural", "msgstr"):
            if word in ("msgctxt", "msgid") and "msgstr" in "".join(entry):
                yield from done()
                entry, flags = {}, set()
            key = word
            entry[key] = unquote(rest.strip(), where)
        else:
            sys.exit(f"{where}: unknown line: {line}")
    yield from done()


def c_string(s):
    out = ['"']
    for b in s.encode("utf-8"):
        c = chr(b)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append(f'\\{b:03o}')   # octal: never swallows the next digit
    out.append('"')
    return "".join(out)


def main():
    source, output, array = sys.argv[1:4]
    table = {}
    for ctxt, msgid, forms, flags in entries(source):
        if not msgid:
            continue   # the header
        if "fuzzy" in flags or not forms or not forms[0]:
            continue
        key = (ctxt + "\x04" if ctxt else "") + msgid
        if key in table:
            sys.exit(f"{source}: {msgid!r} is there twice")
        table[key] = forms[0]
    rows = sorted(table.items(), key=lambda kv: kv[0].encode("utf-8"))
    with open(output, "w", encoding="utf-8") as f:
        f.write(f"// Made by po2cpp.py from {source.split('/')[-1]}; edit that file instead.\n")
        f.write('#include "text/catalog.h"\n\nnamespace lha::text {\n\n')
        f.write(f"extern const Entry {array}[] = {{\n")
        for k, v in rows:
            f.write(f"    {{{c_string(k)},\n     {c_string(v)}}},\n")
        if not rows:
            f.write('    {"", ""},\n')
        f.write("};\n")
        f.write(f"extern const size_t {array}Count = {len(rows)};\n\n}}  // namespace lha::text\n")


if __name__ == "__main__":
    main()
