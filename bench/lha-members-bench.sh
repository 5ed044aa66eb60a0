#!/bin/sh
# Memory of reading an archive of many members, ours against lhasa.
#
#   bench/lha-members-bench.sh [COUNT]
#
# Builds an archive of COUNT (default 1000000) empty -lh0- members with
# level-2 headers, then runs l, t and x on it with the program under test
# ($QUORIN_LHA, else a Release quorin-lha built in build/bench) and with
# lhasa, in this same invocation, and prints each one's peak RSS from
# /usr/bin/time -v and our share of lhasa's. x extracts into a folder
# under a temporary directory (TMPDIR), one file per member.
#
# Target: l, t and x stay under 64 MB at 1,000,000 members (memory flat in
# the member count).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
count=${1:-1000000}

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-members-bench: $lha is not a program" >&2; exit 1; }
command -v lhasa >/dev/null || { echo "lha-members-bench: lhasa is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
archive=$work/many.lzh
python3 - "$archive" "$count" <<'PY'
import struct, sys

def crc16(data, table=[]):
    if not table:
        for i in range(256):
            c = i
            for _ in range(8):
                c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
            table.append(c)
    c = 0
    for b in data:
        c = table[(c ^ b) & 0xFF] ^ (c >> 8)
    return c

path, count = sys.argv[1], int(sys.argv[2])
with open(path, 'wb') as out:
    for i in range(count):
        name = b'f%07d' % i
        recs = b'\x00\x00\x00' + struct.pack('<H', 3 + len(name)) + b'\x01' + name + b'\x00\x00'
        total = 26 + len(recs)
        h = bytearray(struct.pack('<H', total) + b'-lh0-' + struct.pack('<IIIBBHcH', 0, 0, 1700000000, 0x20, 2, 0, b'U', 5) + recs)
        h[27:29] = struct.pack('<H', crc16(h))
        out.write(h)
    out.write(b'\x00')
PY

# peak KiB of one run: rss COMMAND...
rss() {
  /usr/bin/time -v "$@" > /dev/null 2> "$work/time.txt" || true
  sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt"
}

printf '%-4s %14s %14s %8s\n' cmd "quorin KiB" "lhasa KiB" ratio
for cmd in l t x; do
  rm -rf "$work/xq" "$work/xl"
  mkdir -p "$work/xq" "$work/xl"
  case $cmd in
    x) q=$(cd "$work/xq" && rss "$lha" x "$archive"); l=$(cd "$work/xl" && rss lhasa x "$archive") ;;
    *) q=$(rss "$lha" "$cmd" "$archive"); l=$(rss lhasa "$cmd" "$archive") ;;
  esac
  awk -v c="$cmd" -v q="$q" -v l="$l" 'BEGIN { printf "%-4s %14d %14d %8.2f\n", c, q, l, q / l }'
done
echo "members: $count; target: every quorin figure under 65536 KiB"
