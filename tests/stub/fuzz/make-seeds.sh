#!/bin/sh
# Seeds for the installer fuzz target, written into OUT_DIR:
#   make-seeds.sh OUT_DIR [BIN_DIR]
# Small ones always: a minimal PE header, then archives from mklzh.py with
# hostile settings and members among ordinary ones, one cut at a member
# boundary, one with an install record in its notice. With BIN_DIR holding
# quorin-build, the archiver library and quorin-sfx.exe, also two real
# installers built from a pack list.
set -eu
out=${1:?usage: make-seeds.sh OUT_DIR [BIN_DIR]}
bin=${2:-}
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A PE header that ends its image at 0x400: MZ, e_lfanew 0x40, "PE\0\0",
# one section, a PE32+ optional header with no signature.
python3 - "$tmp/pe" <<'PY'
import struct, sys
s = bytearray(0x400)
s[0:2] = b"MZ"
s[0x3C:0x40] = struct.pack("<I", 0x40)
s[0x40:0x44] = b"PE\0\0"
s[0x46:0x48] = struct.pack("<H", 1)
s[0x54:0x56] = struct.pack("<H", 240)
s[0x58:0x5A] = struct.pack("<H", 0x20B)
sec = 0x40 + 24 + 240
s[sec + 16:sec + 24] = struct.pack("<II", 0x200, 0x200)
open(sys.argv[1], "wb").write(bytes(s))
PY
mk() { python3 "$here/mklzh.py" "$tmp/pe" "$out/$1.exe" "$2"; }
mk plain '[{"name":"$","text":"$InstallTitle=Seed\r\n$Flag=2\r\n$Group=,Seed,a.txt\r\n$Class=qsd,Seed,a.txt,Quorin.Seed\r\n"},{"name":"!","text":"notice\r\n"},{"name":"doc","dir":true},{"name":"doc\\a.txt","text":"hello\n"},{"name":"b.bin","text":"0000000000000000"}]'
mk hostile '[{"name":"$","text":"$InstallTitle=..\\..\\t\r\n$Class=x,t,a\" b,CLSID\r\n$GroupTitle=..\r\n"},{"name":"trail.","text":"1"},{"name":"trail ","text":"2"},{"name":"quorin-uninstall.dat","text":"x"},{"name":"..\\up.txt","text":"u"}]'
mk record '[{"name":"!","text":"QUORIN-SFX-MANIFEST 1\r\nT\tSeed\r\nI\tC:\\x\r\nF\t..\\..\\v.txt\r\nP\tC:\\\r\nL\tC:\\v.lnk\r\nK\tSoftware\\Classes\\\r\nV\tSoftware\\Classes\\.txt\t\t41\t1:4100\r\n"},{"name":"a.txt","text":"a"}]'
mk cut '[{"name":"a.txt","text":"first"},{"name":"b.txt","text":"second"}]'
python3 - "$out/cut.exe" <<'PY'
import sys
p = sys.argv[1]; d = open(p, "rb").read(); open(p, "wb").write(d[:-1])
PY

if [ -n "$bin" ] && [ -x "$bin/quorin-build" ] && [ -f "$bin/quorin-sfx.exe" ]; then
  src=$tmp/src; mkdir -p "$src"
  printf 'hello from a seed\n' >"$src/readme.txt"
  seq 1 3000 | sed 's/$/ line of text that packs well/' >"$src/big.txt"
  cat >"$tmp/seed.qrnl" <<EOF2
[FILE]
$src/readme.txt=doc\\readme.txt
$src/big.txt=big.txt
[SET]
\$InstallTitle=Fuzz Seed
\$Flag=2
\$Command=big.txt
\$GroupTitle=Fuzz Seed
[CLASS]
1\$Class=fzs,Fuzz seed,big.txt,Quorin.FuzzSeed
[GROUP]
1\$Group=,Read me,doc\\readme.txt
[TELOP]
0=seed notice
EOF2
  QUORIN_SFX_STUB=$bin/quorin-sfx.exe "$bin/quorin-build" "$tmp/seed.qrnl" -o "$out/real.exe" --quiet >/dev/null 2>&1 ||
    echo "note: quorin-build could not make a seed installer" >&2
fi
exit 0
