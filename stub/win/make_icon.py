#!/usr/bin/env python3
"""Writes stub.ico, the installer's and uninstaller's icon: a blue box with
a white arrow into it, 16 and 32 px, two colours each, so that the icon
costs the stub a few hundred bytes.

usage: make_icon.py OUT.ico
"""
import struct
import sys

PALETTE = [(0x9A, 0x4E, 0x1F), (0xFF, 0xFF, 0xFF)]   # B, G, R: blue, white

ICON16 = """
......BBBB......
......BWWB......
......BWWB......
......BWWB......
...BBBBWWBBBB...
...BBWWWWWWBB...
.BBBBBWWWWBBBBB.
.BBBBBBWWBBBBBB.
.BBBBBBBBBBBBBB.
.BWWWWWWWWWWWWB.
.BWBBBBBBBBBBWB.
.BWBBBBBBBBBBWB.
.BWBBBBBBBBBBWB.
.BWWWWWWWWWWWWB.
.BBBBBBBBBBBBBB.
................
"""

ICON32 = """
............BBBBBBBB............
............BBBBBBBB............
............BBWWWWBB............
............BBWWWWBB............
............BBWWWWBB............
............BBWWWWBB............
............BBWWWWBB............
............BBWWWWBB............
......BBBBBBBBWWWWBBBBBBBB......
......BBBWWWWWWWWWWWWWWBBB......
......BBBBWWWWWWWWWWWWBBBB......
..BBBBBBBBBWWWWWWWWWWBBBBBBBBB..
..BBBBBBBBBBWWWWWWWWBBBBBBBBBB..
..BBBBBBBBBBBWWWWWWBBBBBBBBBBB..
..BBBBBBBBBBBBWWWWBBBBBBBBBBBB..
..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..
..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..
..BBWWWWWWWWWWWWWWWWWWWWWWWWBB..
..BBWWWWWWWWWWWWWWWWWWWWWWWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWBBBBBBBBBBBBBBBBBBBBWWBB..
..BBWWWWWWWWWWWWWWWWWWWWWWWWBB..
..BBWWWWWWWWWWWWWWWWWWWWWWWWBB..
..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..
..BBBBBBBBBBBBBBBBBBBBBBBBBBBB..
................................
................................
"""


def rows_1bpp(bits):
    """One bit per pixel, rows padded to 32 bits."""
    out = b''
    for row in bits:
        v = 0
        for b in row:
            v = v << 1 | b
        nbytes = (len(row) + 31) // 32 * 4
        v <<= nbytes * 8 - len(row)
        out += v.to_bytes(nbytes, 'big')
    return out


def image(art):
    rows = [r for r in art.strip().split('\n')]
    n = len(rows)
    assert all(len(r) == n for r in rows), 'square art expected'
    rows.reverse()   # bottom-up
    xor = rows_1bpp([[1 if c == 'W' else 0 for c in r] for r in rows])
    mask = rows_1bpp([[1 if c == '.' else 0 for c in r] for r in rows])
    header = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 1, 0, len(xor) + len(mask), 0, 0, 0, 0)
    pal = b''.join(struct.pack('BBBB', b, g, r, 0) for b, g, r in PALETTE)
    return n, header + pal + xor + mask


def main():
    images = [image(ICON16), image(ICON32)]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b''
    for n, data in images:
        out += struct.pack('<BBBBHHII', n, n, 2, 0, 1, 1, len(data), offset + len(body))
        body += data
    with open(sys.argv[1], 'wb') as f:
        f.write(out + body)


if __name__ == '__main__':
    main()
