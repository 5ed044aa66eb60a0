#!/usr/bin/env bash
# Static checks of the shipped stub and of installers made from it: the
# size bound of the layout, a hardened x64 GUI program (ASLR with
# high-entropy addresses, DEP, relocations, no writable code), plain code
# (no section that looks packed), imports from DLLs Windows takes from
# System32 only and every Win32 function the glue calls bound there, the
# manifest, icon and version block, no test seam, no "-l??-" byte pattern
# that other LHA readers would take for an archive; then the version block
# that the archiver's s writes from "$", and that a signature made
# afterwards covers it.
# usage: pe_test.sh STUB TEST_STUB BIN_DIR STUB_SOURCE_DIR     (exit 77 = skipped)
set -u
STUB=$(realpath -m "$1") TEST_STUB=$(realpath -m "$2") BIN=$(realpath -m "$3") SRC=$(realpath -m "$4")
NM=$(command -v x86_64-w64-mingw32-nm) || { echo "SKIP: mingw-w64 nm missing"; exit 77; }
[ -f "$STUB" ] || { echo "SKIP: stub not built: $STUB"; exit 77; }
HERE=$(cd "$(dirname "$0")" && pwd)
FAILS=0
check() { local what=$1; shift; if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; FAILS=$((FAILS + 1)); fi; }
facts() { python3 "$HERE/pe_facts.py" "$@"; }
not() { ! "$@"; }
LIBS=/usr/x86_64-w64-mingw32/lib
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# The DLLs Windows loads from System32 whatever the search order (KnownDLLs),
# and COMCTL32, which the manifest takes from the side-by-side store. Any
# other imported DLL would be looked for beside the installer first.
KNOWN=(KERNEL32.dll USER32.dll GDI32.dll ADVAPI32.dll SHELL32.dll OLE32.dll MSVCRT.dll COMCTL32.dll)

# Every name the glue calls that a system DLL exports (per mingw's import
# libraries) must be in the import table: nothing bound by hand, except the
# Restart Manager, loaded from System32 (win/in_use.cpp).
glue_calls_imported() {
  local l
  for l in kernel32 user32 gdi32 advapi32 shell32 ole32 comctl32; do
    "$NM" "$LIBS/lib$l.a" 2>/dev/null | awk '$2 == "I" && $3 ~ /^__imp_/ {sub(/^__imp_/, "", $3); print $3}'
  done | sort -u >"$WORK/exports"
  cat "$SRC"/win/*.cpp "$SRC"/win/*.h | grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\s*\(' | tr -d '( ' | sort -u >"$WORK/used"
  comm -12 "$WORK/used" "$WORK/exports" >"$WORK/called"
  PYTHONPATH=$HERE python3 -c "
import sys, pe_facts
pe = pe_facts.Pe(open(sys.argv[1], 'rb').read())
print('\n'.join(sorted({f for fs in pe.imports().values() for f in fs})))" "$1" >"$WORK/imported"
  [ -s "$WORK/called" ] || { echo "  no Win32 calls found in $SRC/win"; return 1; }
  local missing
  missing=$(comm -23 "$WORK/called" "$WORK/imported")
  [ -z "$missing" ] || { echo "  called but not imported:" $missing; return 1; }
}
# lha-looking bytes: other readers would lock onto the stub's own bytes.
no_method_pattern() {
  python3 -c "
import re, sys
d = open(sys.argv[1], 'rb').read()
m = re.search(rb'-(l..|pm.)-', d, re.S)
sys.exit(f'  pattern at {m.start()}' if m else 0)" "$1"
}
# A name in the file as ASCII or UTF-16LE.
holds_text() {
  python3 -c "
import sys
d, t = open(sys.argv[1], 'rb').read(), sys.argv[2]
sys.exit(0 if t.encode() in d or t.encode('utf-16-le') in d else 1)" "$1" "$2"
}

limit=$(sed -n 's/.*kMaxStubBytes = \([0-9 *]*\);.*/\1/p' "$SRC/core/payload_layout.h")
limit=$((limit))
size=$(stat -c %s "$STUB")
echo "stub: $size bytes (limit $limit)"
check "within the layout's size bound ($size of $limit bytes)" [ "$limit" -gt 0 -a "$size" -le "$limit" ]
check "x64 GUI program: ASLR (high entropy), DEP, relocations, no writable code" facts "$STUB" hardened
check "no section looks packed (entropy below 7 bits per byte)" facts "$STUB" entropy 7.0
check "imports only DLLs Windows takes from System32" facts "$STUB" imports "${KNOWN[@]}"
# The test build compiles every call, the seam's too.
if [ -f "$TEST_STUB" ]; then
  check "every Win32 function the glue calls is in the import table" glue_calls_imported "$TEST_STUB"
fi
check "manifest: asInvoker, Windows 7-11, per-monitor DPI, long paths, common controls 6" facts "$STUB" manifest
check "icon, icon group, version block and manifest" facts "$STUB" resources 3 14 16 24
check "version block of the stub's own" facts "$STUB" version "FileDescription=Quorin installer" "ProductName=Quorin installer" "CompanyName="
check "no -l??- or -pm?- pattern in the stub" no_method_pattern "$STUB"
# The seam lives in the test build only; finding it there shows the search works.
if [ -f "$TEST_STUB" ]; then
  check "the test build reads QSFX_LIMITED" holds_text "$TEST_STUB" QSFX_LIMITED
  check "the shipped stub does not" not holds_text "$STUB" QSFX_LIMITED
else
  echo "SKIP - the stub's test build is missing: $TEST_STUB"
fi

echo "== the version block of installers made by quorin-lha s =="
LHA=$BIN/quorin-lha
if [ ! -x "$LHA" ]; then
  echo "SKIP - quorin-lha not built in $BIN"
  [ "$FAILS" = 0 ]
  exit
fi
long=$(printf 'あ%.0s' $(seq 300))
long255=$(printf 'あ%.0s' $(seq 255))
# name|$ lines (\r\n between)|expected fields
CASES=(
  "full|\$InstallTitle=Quorin デモ\r\n\$Version=2.5.1\r\n\$Publisher=Example K.K.|FileDescription=Quorin デモ|ProductName=Quorin デモ|FileVersion=2.5.1|ProductVersion=2.5.1|CompanyName=Example K.K.|FIXED=2.5.1.0"
  "words after the numbers|\$InstallTitle=App\r\n\$Version=3.0 beta 2|FileVersion=3.0 beta 2|FIXED=3.0.0.0|CompanyName="
  "no numbers|\$InstallTitle=App\r\n\$Version=v2|FileVersion=v2|FIXED=0.0.0.0"
  "a part over 65535|\$Version=1.70000|FIXED=0.0.0.0"
  "four parts, blanks trimmed|\$Version=  10.20.30.40  |FileVersion=10.20.30.40|FIXED=10.20.30.40"
  "nothing set|\$Flag=1|FileDescription=Quorin installer|ProductName=Quorin installer|FileVersion=|CompanyName=|FIXED=0.0.0.0"
  "the last line wins|\$Publisher=First\r\n\$Publisher=Second|CompanyName=Second"
  "a title longer than its room|\$InstallTitle=$long|FileDescription=$long255"
)
mkdir -p "$WORK/src/doc"
echo "hello" >"$WORK/src/doc/readme.txt"
n=0
for row in "${CASES[@]}"; do
  IFS='|' read -r -a f <<<"$row"
  n=$((n + 1))
  rm -f "$WORK/v$n.lzh" "$WORK/v$n.exe"
  printf "${f[1]}\r\n" >"$WORK/src/\$"
  (cd "$WORK/src" && "$LHA" a "$WORK/v$n.lzh" '$' doc >/dev/null) &&
    QUORIN_SFX_STUB=$STUB "$LHA" s "$WORK/v$n.lzh" >"$WORK/v$n.out" 2>&1
  check "${f[0]}: s writes the fields" facts "$WORK/v$n.exe" version "${f[@]:2}"
done
check "s says when a text was shortened" grep -q 'shortened' "$WORK/v$n.out"
check "s says nothing of it otherwise" not grep -q 'shortened' "$WORK/v1.out"
check "the installer is hardened as the stub" facts "$WORK/v1.exe" hardened
# The stub's layout stays: of its bytes only the version block and the
# header checksum differ in the installer.
only_version_changed() {
  PYTHONPATH=$HERE python3 -c "
import sys, struct, pe_facts
a, b = open(sys.argv[1], 'rb').read(), open(sys.argv[2], 'rb').read()
block = [r for r in pe_facts.Pe(a).resources() if r[0] == 16][0][3]
start = a.index(block)
csum = struct.unpack_from('<I', a, 0x3C)[0] + 24 + 64
diff = [i for i in range(len(a)) if a[i] != b[i] and not (start <= i < start + len(block) or csum <= i < csum + 4)]
sys.exit('  other bytes differ: %s' % diff[:8] if diff else 0)" "$1" "$2"
}
check "only the version block and the checksum change" only_version_changed "$STUB" "$WORK/v1.exe"

echo "== a signature made afterwards covers the version block =="
if command -v osslsigncode >/dev/null && command -v openssl >/dev/null; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorin test" \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" >/dev/null 2>&1
  osslsigncode sign -certs "$WORK/cert.pem" -key "$WORK/key.pem" -n "Quorin test" \
    -in "$WORK/v1.exe" -out "$WORK/signed.exe" >/dev/null 2>&1
  check "osslsigncode verify accepts the signed installer" \
    sh -c 'osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' - "$WORK/cert.pem" "$WORK/signed.exe"
  check "the signed installer keeps the product's fields" facts "$WORK/signed.exe" version "FileDescription=Quorin デモ" "CompanyName=Example K.K." FIXED=2.5.1.0
  # One byte of the version block changed after signing: the signature fails.
  python3 -c "
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
i = d.index('Example K.K.'.encode('utf-16-le'))
d[i] ^= 0x20
open(sys.argv[2], 'wb').write(d)" "$WORK/signed.exe" "$WORK/forged.exe"
  check "a changed version field breaks the signature" \
    not sh -c 'osslsigncode verify -CAfile "$1" -in "$2" >/dev/null 2>&1' - "$WORK/cert.pem" "$WORK/forged.exe"
else
  echo "SKIP - signing: osslsigncode or openssl missing"
fi
[ "$FAILS" = 0 ]
