#!/usr/bin/env python3
"""The certificate-table entry of a PE file and whether its header checksum
is right, read independently of the stub's own code.

usage: pe_cert.py FILE      prints "OFFSET SIZE ok|bad", exit 1 if not a PE
"""
import struct
import sys


def main():
    data = open(sys.argv[1], 'rb').read()
    if data[:2] != b'MZ':
        return 1
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        return 1
    opt = pe + 24
    magic = struct.unpack_from('<H', data, opt)[0]
    dirs = opt + (112 if magic == 0x20B else 96)
    offset, size = struct.unpack_from('<II', data, dirs + 4 * 8)
    field = opt + 64
    stored = struct.unpack_from('<I', data, field)[0]
    body = data[:field] + b'\0\0\0\0' + data[field + 4:]
    if len(body) % 2:
        body += b'\0'
    total = 0
    for (w,) in struct.iter_unpack('<H', body):
        total += w
        total = (total & 0xFFFF) + (total >> 16)
    print(offset, size, 'ok' if stored == (total + len(data)) & 0xFFFFFFFF else 'bad')
    return 0


if __name__ == '__main__':
    sys.exit(main())
