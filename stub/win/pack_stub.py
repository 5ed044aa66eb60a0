#!/usr/bin/env python3
"""Packs the stub program for its loader (loader.c).

usage: pack_stub.py PROGRAM.exe OUT.c

Lays the PE out as it will sit in memory (headers and sections at their
relative addresses, zeros between), compresses that with a small LZ77
whose decoder in loader.c is a few dozen instructions, and writes it as a
C array. Format, a bit stream read most significant bit first:
  0 + 8 bits             a literal byte
  1 + G(hi) + 8 bits + G(len-2)   a match: offset-1 = (hi-1) * 256 + low,
                         copied from that far back, len >= 3
G(v), v >= 1, is Elias gamma: (bits(v) - 1) zeros, then v in bits(v) bits.
The decoder stops when the image is complete.

Before compressing, every E8 (call rel32) in the code section gets its
target as an offset from the image start instead of from the next
instruction: calls to one function then repeat byte for byte, and the
image packs about 5 % smaller. The loader turns them back.
"""
import struct
import sys

MIN_MATCH, MAX_MATCH, WINDOW, CHAIN = 3, 4096, 1 << 17, 256


def image_of(pe):
    """The image as it sits in memory, and the code section's (start, end)."""
    e = struct.unpack_from("<I", pe, 0x3C)[0]
    nsec, = struct.unpack_from("<H", pe, e + 6)
    opt_size, = struct.unpack_from("<H", pe, e + 20)
    opt = e + 24
    size_image, size_headers = struct.unpack_from("<II", pe, opt + 56)
    # The loader maps the program anywhere, so it must be relocatable.
    reloc_rva, reloc_size = struct.unpack_from("<II", pe, opt + 112 + 5 * 8)
    if not reloc_size:
        raise SystemExit("pack_stub: the program has no base relocations (link with --dynamicbase)")
    img = bytearray(size_image)
    img[:size_headers] = pe[:size_headers]
    code = None
    for i in range(nsec):
        s = opt + opt_size + 40 * i
        vsize, va, rsize, rptr = struct.unpack_from("<IIII", pe, s + 8)
        n = min(rsize, vsize) if vsize else rsize
        img[va:va + n] = pe[rptr:rptr + n]
        if pe[s:s + 8].rstrip(b"\0") == b".text":
            code = (va, va + vsize)
    if code is None:
        raise SystemExit("pack_stub: the program has no .text section")
    return bytes(img), code


def calls(img, start, end, to_absolute):
    """The call filter, both ways; the loader's loop is the same walk."""
    out, i = bytearray(img), start
    while i + 5 <= end:
        if out[i] == 0xE8:
            v, = struct.unpack_from("<I", out, i + 1)
            v = v + i + 5 if to_absolute else v - (i + 5)
            struct.pack_into("<I", out, i + 1, v & 0xFFFFFFFF)
            i += 5
        else:
            i += 1
    return bytes(out)


class Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            self.acc = (self.acc << 1) | ((value >> i) & 1)
            self.n += 1
            if self.n == 8:
                self.out.append(self.acc)
                self.acc, self.n = 0, 0

    def gamma(self, v):
        b = v.bit_length()
        self.put(0, b - 1)
        self.put(v, b)

    def done(self):
        if self.n:
            self.out.append(self.acc << (8 - self.n))
        return bytes(self.out)


def gamma_len(v):
    return 2 * v.bit_length() - 1


def match_cost(off, length):
    return 1 + gamma_len(((off - 1) >> 8) + 1) + 8 + gamma_len(length - 2)


def compress(data):
    heads, prev = {}, [0] * len(data)

    def insert(i):
        if i + 3 <= len(data):
            k = data[i:i + 3]
            prev[i] = heads.get(k, -1)
            heads[k] = i

    def best(i):
        bl, bo = 0, 0
        if i + MIN_MATCH > len(data):
            return 0, 0
        j, depth = heads.get(data[i:i + 3], -1), 0
        limit = min(MAX_MATCH, len(data) - i)
        while j >= 0 and i - j <= WINDOW and depth < CHAIN:
            if data[j + bl:j + bl + 1] == data[i + bl:i + bl + 1]:
                n = 0
                while n < limit and data[j + n] == data[i + n]:
                    n += 1
                # A longer match must also be cheaper per byte than literals.
                if n > bl and match_cost(i - j, n) < 9 * n:
                    bl, bo = n, i - j
                    if n == limit:
                        break
            j, depth = prev[j], depth + 1
        return bl, bo

    bits, i = Bits(), 0
    while i < len(data):
        length, off = best(i)
        if length:
            # One step of lazy matching: a better match at the next byte wins.
            insert(i)
            nl, no = best(i + 1)
            if nl > length + 1:
                bits.put(0, 1)
                bits.put(data[i], 8)
                i += 1
                length, off = nl, no
            else:
                bits.put(1, 1)
                bits.gamma(((off - 1) >> 8) + 1)
                bits.put((off - 1) & 0xFF, 8)
                bits.gamma(length - 2)
                for k in range(i + 1, i + length):
                    insert(k)
                i += length
                continue
            bits.put(1, 1)
            bits.gamma(((off - 1) >> 8) + 1)
            bits.put((off - 1) & 0xFF, 8)
            bits.gamma(length - 2)
            for k in range(i, i + length):
                insert(k)
            i += length
        else:
            insert(i)
            bits.put(0, 1)
            bits.put(data[i], 8)
            i += 1
    return bits.done()


def decompress(blob, size):
    out, pos, acc, n = bytearray(), 0, 0, 0

    def bit():
        nonlocal pos, acc, n
        if n == 0:
            acc, n, pos = blob[pos], 8, pos + 1
        n -= 1
        return (acc >> n) & 1

    def bits(c):
        v = 0
        for _ in range(c):
            v = (v << 1) | bit()
        return v

    def gamma():
        z = 0
        while not bit():
            z += 1
        return (1 << z) | bits(z)

    while len(out) < size:
        if not bit():
            out.append(bits(8))
        else:
            off = ((gamma() - 1) << 8) + bits(8) + 1
            length = gamma() + 2
            for _ in range(length):
                out.append(out[-off])
    return bytes(out)


def main():
    with open(sys.argv[1], "rb") as f:
        img, (start, end) = image_of(f.read())
    blob = compress(calls(img, start, end, True))
    if calls(decompress(blob, len(img)), start, end, False) != img:
        raise SystemExit("pack_stub: round trip failed")
    rows = ",".join(str(b) for b in blob)
    with open(sys.argv[2], "w") as f:
        f.write("/* Generated by pack_stub.py: the stub program, compressed. */\n")
        f.write("const unsigned qsfx_image_size = %du;\n" % len(img))
        f.write("const unsigned qsfx_packed_size = %du;\n" % len(blob))
        f.write("const unsigned qsfx_code_start = %du, qsfx_code_end = %du;\n" % (start, end))
        f.write("const unsigned char qsfx_packed[] = {%s};\n" % rows)
    print("pack_stub: %d -> %d bytes" % (len(img), len(blob)))


if __name__ == "__main__":
    main()
