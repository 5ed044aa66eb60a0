#!/usr/bin/env bash
# Static checks of the built stub: a GUI PE, at most 60 KiB, importing only
# system DLLs (the loader and the program it carries), and without any
# "-l??-" byte pattern that other LHA readers would take for an archive.
# usage: pe_test.sh STUB PROGRAM     (exit 77 = skipped)
set -u
STUB=$1 PROGRAM=$2
OBJDUMP=$(command -v x86_64-w64-mingw32-objdump) || { echo "SKIP: mingw-w64 objdump missing"; exit 77; }
[ -f "$STUB" ] || { echo "SKIP: stub not built: $STUB"; exit 77; }
FAILS=0
check() { local what=$1; shift; if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; FAILS=$((FAILS + 1)); fi; }
SYSTEM='^(KERNEL32|USER32|GDI32|ADVAPI32|SHELL32|OLE32|COMCTL32|MSVCRT)\.DLL$'
only_system_dlls() {
  local bad
  bad=$("$OBJDUMP" -p "$1" | awk '/DLL Name:/ {print toupper($3)}' | grep -Ev "$SYSTEM")
  [ -z "$bad" ] || { echo "  not a system DLL: $bad"; return 1; }
}
size=$(stat -c %s "$STUB")
check "at most 60 KiB ($size bytes)" [ "$size" -le 61440 ]
check "GUI subsystem" grep -q 'Subsystem.*(Windows GUI)' <("$OBJDUMP" -p "$STUB")
check "stub imports only system DLLs" only_system_dlls "$STUB"
[ -f "$PROGRAM" ] && check "carried program imports only system DLLs" only_system_dlls "$PROGRAM"
check "no -l??- pattern in the stub" python3 -c "
import re, sys
d = open(sys.argv[1], 'rb').read()
m = re.search(rb'-l..-', d, re.S)
sys.exit(f'pattern at {m.start()}' if m else 0)" "$STUB"
[ "$FAILS" = 0 ]
