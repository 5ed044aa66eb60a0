#!/usr/bin/env python3
"""Writes a test installer: the stub followed by a level-2 -lh0- archive.

usage: mklzh.py STUB|- OUT 'JSON list of members'
Each member: {"name": "doc\\\\a.txt", "text": "..."} or {"file": path},
optional "mtime" (Unix seconds), "attr" (MS-DOS bits), "dir": true.
Layout from the format facts sheet (sections 4, 5, 11); "-" for STUB
writes a plain archive.
"""
import json
import struct
import sys


def crc16(data, crc=0):
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def member(m):
    is_dir = m.get("dir", False)
    if "file" in m:
        with open(m["file"], "rb") as f:
            data = f.read()
    else:
        data = m.get("text", "").encode("utf-8")
    if is_dir:
        data = b""
    path = m["name"].replace("/", "\\").encode("utf-8")
    if is_dir:
        folder, name = path.rstrip(b"\\"), b""
    elif b"\\" in path:
        folder, name = path.rsplit(b"\\", 1)
    else:
        folder, name = b"", path
    ext = b""

    def record(kind, body):
        nonlocal ext
        ext += struct.pack("<H", len(body) + 3) + bytes([kind]) + body

    record(0x00, b"\0\0")
    record(0x01, name)
    if folder:
        record(0x02, folder.replace(b"\\", b"\xff") + b"\xff")
    attr = 0x10 if is_dir else m.get("attr", 0x20)
    if attr != 0x20:
        record(0x40, struct.pack("<H", attr))
    ext += b"\0\0"
    method = b"-lhd-" if is_dir else b"-lh0-"
    h = bytearray(b"\0\0" + method + struct.pack("<IIIBBHB", len(data), len(data), m.get("mtime", 1600000000),
                                                 0x20, 2, crc16(data), ord("M")) + ext)
    if len(h) % 256 == 0:
        raise SystemExit("header size multiple of 256; change the name")
    h[0:2] = struct.pack("<H", len(h))
    c = crc16(bytes(h))
    h[27:29] = struct.pack("<H", c)
    return bytes(h) + data


def main():
    stub, out, spec = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
    body = b"".join(member(m) for m in spec) + b"\0"
    head = b""
    if stub != "-":
        with open(stub, "rb") as f:
            head = f.read()
    with open(out, "wb") as f:
        f.write(head + body)


if __name__ == "__main__":
    main()
