#!/usr/bin/env bash
# Static checks of the built stub: a GUI PE, at most 60 KiB, importing only
# system DLLs, every Win32 function the glue calls bound by the import table
# (not looked up by hand), no section both writable and executable, a
# manifest and a version block, and without any "-l??-" byte pattern that
# other LHA readers would take for an archive.
# usage: pe_test.sh STUB PROGRAM|- GLUE_DIR     (exit 77 = skipped)
set -u
STUB=$1 PROGRAM=$2 GLUE=$3
OBJDUMP=$(command -v x86_64-w64-mingw32-objdump) || { echo "SKIP: mingw-w64 objdump missing"; exit 77; }
NM=$(command -v x86_64-w64-mingw32-nm) || { echo "SKIP: mingw-w64 nm missing"; exit 77; }
[ -f "$STUB" ] || { echo "SKIP: stub not built: $STUB"; exit 77; }
FAILS=0
check() { local what=$1; shift; if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; FAILS=$((FAILS + 1)); fi; }
SYSTEM='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|COMCTL32|RSTRTMGR|MSVCRT)\.DLL$'
LIBS=/usr/x86_64-w64-mingw32/lib
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

only_system_dlls() {
  local bad
  bad=$("$OBJDUMP" -p "$1" | awk '/DLL Name:/ {print toupper($3)}' | grep -Ev "$SYSTEM")
  [ -z "$bad" ] || { echo "  not a system DLL: $bad"; return 1; }
}
imports() { "$OBJDUMP" -p "$1" | awk '/DLL Name:/ {d = 1; next} d && NF == 3 && $1 ~ /^[0-9a-f]+$/ {print $3}' | sort -u; }
# Every name the glue calls that a system DLL exports (per mingw's import
# libraries) must be in the import table.
glue_calls_imported() {
  local l
  for l in kernel32 user32 gdi32 advapi32 shell32 ole32 comctl32 rstrtmgr; do
    "$NM" "$LIBS/lib$l.a" 2>/dev/null | awk '$2 == "I" && $3 ~ /^__imp_/ {sub(/^__imp_/, "", $3); print $3}'
  done | sort -u >"$WORK/exports"
  cat "$GLUE"/*.cpp "$GLUE"/*.h | grep -oE '\b[A-Za-z_][A-Za-z0-9_]*\s*\(' | tr -d '( ' | sort -u >"$WORK/used"
  comm -12 "$WORK/used" "$WORK/exports" >"$WORK/called"
  imports "$1" >"$WORK/imported"
  [ -s "$WORK/called" ] || { echo "  no Win32 calls found in $GLUE"; return 1; }
  local missing
  missing=$(comm -23 "$WORK/called" "$WORK/imported")
  [ -z "$missing" ] || { echo "  called but not imported:" $missing; return 1; }
}
# A hand-made loader binds the program itself: these in the table say so.
no_loader_imports() {
  local bad
  bad=$(imports "$1" | grep -Ex 'VirtualAlloc|VirtualProtect|LoadLibraryA|LoadLibraryW|GetProcAddress')
  [ -z "$bad" ] || { echo "  loader-style imports:" $bad; return 1; }
}
# objdump -h marks code sections CODE and read-only ones READONLY.
no_writable_code() {
  local bad
  bad=$("$OBJDUMP" -h "$1" | awk '/^ *[0-9]+ / {name = $2; next} /CODE/ && !/READONLY/ {print name}')
  [ -z "$bad" ] || { echo "  writable and executable:" $bad; return 1; }
}
# Top level of the resource tree: type 24 (manifest) and 16 (version).
has_resources() {
  local types
  types=$("$OBJDUMP" -p "$1" | sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\([0-9a-f]*\),.*/\1/p' | tr '\n' ' ')
  grep -qw 18 <<<"$types" && grep -qw 10 <<<"$types" || { echo "  resource types: $types"; return 1; }
}
# The uninstall entry's DisplayIcon names icon 0 of the uninstaller: an
# icon (type 3) and its group (type 14).
has_icon() {
  local types
  types=$("$OBJDUMP" -p "$1" | sed -n 's/^[0-9a-f]\{3\}   Entry: ID: 0x0000\([0-9a-f]*\),.*/\1/p' | tr '\n' ' ')
  grep -qw 03 <<<"$types" && grep -qw 0e <<<"$types" || { echo "  resource types: $types"; return 1; }
}
manifest_says() {
  local m
  m=$(tr -d '\0' <"$1")
  grep -q 'level="asInvoker"' <<<"$m" && grep -q 'PerMonitorV2' <<<"$m" && grep -q 'Common-Controls' <<<"$m" &&
    [ "$(grep -o 'supportedOS Id=' <<<"$m" | wc -l)" -ge 4 ]
}

size=$(stat -c %s "$STUB")
check "at most 60 KiB ($size bytes)" [ "$size" -le 61440 ]
check "GUI subsystem" grep -q 'Subsystem.*(Windows GUI)' <("$OBJDUMP" -p "$STUB")
check "stub imports only system DLLs" only_system_dlls "$STUB"
check "stub has no writable and executable section" no_writable_code "$STUB"
check "stub carries a manifest and a version block" has_resources "$STUB"
check "stub carries an icon" has_icon "$STUB"
check "manifest: asInvoker, per-monitor DPI, common controls 6, supportedOS" manifest_says "$STUB"
# While a loader carries the program, these look at the program; without
# one (no PROGRAM file) at the stub itself.
[ -f "$PROGRAM" ] || PROGRAM=$STUB
check "program imports only system DLLs" only_system_dlls "$PROGRAM"
check "program has no writable and executable section" no_writable_code "$PROGRAM"
check "every Win32 function the glue calls is in the program's import table" glue_calls_imported "$PROGRAM"
check "program binds nothing by hand" no_loader_imports "$PROGRAM"
check "no -l??- or -pm?- pattern in the stub" python3 -c "
import re, sys
d = open(sys.argv[1], 'rb').read()
m = re.search(rb'-(l..|pm.)-', d, re.S)
sys.exit(f'pattern at {m.start()}' if m else 0)" "$STUB"
[ "$FAILS" = 0 ]
