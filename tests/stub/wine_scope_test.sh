#!/usr/bin/env bash
# Per-user and per-machine installs under wine: /ALLUSERS writes HKLM and
# the all-users Start menu and its uninstall takes back exactly that;
# /CURRENTUSER keeps HKCU; the elevated relaunch (wine runs everything as
# administrator, so QSFX_LIMITED makes the first process count as not
# elevated) passes the options on and hands back the copy's exit code.
# STUB is the stub's test build: only that one reads QSFX_LIMITED.
# usage: wine_scope_test.sh STUB MARKER_EXE     (exit 77 = skipped)
set -u
STUB=$(realpath -m "$1") MARKER=$(realpath -m "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/wine_helpers.sh"
need_wine "$STUB" "$MARKER"
new_prefix scope
USER_PROGRAMS=$(find "$C/users" -type d -path '*Start Menu/Programs' | head -1)
COMMON_PROGRAMS=$C/ProgramData/Microsoft/Windows/Start\ Menu/Programs
mkdir -p "$COMMON_PROGRAMS"
# run [ENV=V] NAME ARGS...: runs it, waits for everything it started, sets RC
run() {
  local env=()
  while [[ $1 == *=* ]]; do env+=("$1"); shift; done
  local exe=$1; shift
  (cd "$WORK" && env "${env[@]}" timeout 120 wine "$WORK/$exe.exe" "$@" >/dev/null 2>&1)
  RC=$?
  settle
}
# snapshot FILE: the registry roots and Start menus an install may touch
snapshot() {
  : >"$1"
  for k in 'HKLM\Software\Classes\.qsc' 'HKLM\Software\Classes\Quorin.Scope' 'HKLM\Software\Quorin' \
           'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'HKCU\Software\Classes\.qsc' \
           'HKCU\Software\Quorin' 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'; do
    echo "[$k]" >>"$1"; wine reg query "$k" /s 2>/dev/null | tr -d '\r' >>"$1"
  done
  (cd "$C" && find "ProgramData/Microsoft/Windows/Start Menu" "${USER_PROGRAMS#"$C/"}" | sort) >>"$1"
}
HKLM_UN='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorin.Scope Demo'
HKCU_UN='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorin.Scope Demo'

cp "$MARKER" "$WORK/marker.exe"
DOLLAR='$InstallTitle=Scope Demo\r\n$InstallDir=%ProgramFiles%\\Scope Demo\r\n$GroupTitle=Scope Demo\r\n$Group=,Demo,bin\\marker.exe\r\n$Class=qsc,Scope document,bin\\marker.exe,Quorin.Scope\r\n'
BASE='{"name":"$","text":"'"$DOLLAR"'"},{"name":"a.txt","text":"scope\n"},{"name":"bin\\marker.exe","file":"'"$WORK/marker.exe"'"}'
mk scope "[$BASE]"
# %Search%: the folder an earlier install of the title recorded
mk search '[{"name":"$","text":"$InstallTitle=Scope Demo\r\n$InstallDir=%Search%\r\n"},{"name":"a.txt","text":"search\n"}]'
listed() { (cd "$WORK" && timeout 120 wine "$WORK/search.exe" /LIST "$@" 2>/dev/null | tr -d '\r'); settle; }

echo "== /ALLUSERS and /CURRENTUSER together =="
run scope /ALLUSERS /CURRENTUSER /S /D=C:\\Both
check "both scopes: exit 3 (got $RC)" [ "$RC" = 3 ]
check "both scopes: nothing installed" all [ ! -e "$C/Both" ] -- absent reg_has "$HKLM_UN" -- absent reg_has "$HKCU_UN"

echo "== a per-user install stays as it was =="
run scope /S /LOG=C:\\peruser.log /D=C:\\PerUser
check "per-user install: exit 0 (got $RC)" [ "$RC" = 0 ]
check "per-user install: HKCU entry, none in HKLM" all reg_has "$HKCU_UN" UninstallString 'C:\PerUser' -- absent reg_has "$HKLM_UN"
check "per-user install: record without a scope line" absent grep -q $'^S\t' "$C/PerUser/quorin-uninstall.dat"

echo "== /ALLUSERS /S =="
# Keys we did not make: an older association of .qsc and a sibling below Software\Quorin.
quiet wine reg add 'HKLM\Software\Classes\.qsc' /ve /d Other.Type /f
quiet wine reg add 'HKLM\Software\Quorin\Keep' /v kept /d yes /f
snapshot "$WORK/before.txt"
run scope /ALLUSERS /S /LOG=C:\\machine.log /D=C:\\Machine
check "per-machine install: exit 0 (got $RC)" [ "$RC" = 0 ]
check "per-machine install: entry in HKLM" reg_has "$HKLM_UN" UninstallString 'C:\Machine\quorin-uninstall.exe" /UNINSTALL'
check "per-machine install: the per-user entry untouched" reg_has "$HKCU_UN" UninstallString 'C:\PerUser'
check "per-machine install: association in HKLM\\Software\\Classes" reg_has 'HKLM\Software\Classes\.qsc' '' Quorin.Scope
check "%Search% with /ALLUSERS: the per-machine folder first" grep -qF 'C:\Machine\a.txt' <(listed /ALLUSERS)
check "%Search% without it: the per-user folder first" grep -qF 'C:\PerUser\a.txt' <(listed)
snapshot "$WORK/during.txt"
check "per-machine install: HKCU as before" diff <(sed -n '/^\[HKCU/,$p' "$WORK/before.txt" | grep -v '^ProgramData') \
  <(sed -n '/^\[HKCU/,$p' "$WORK/during.txt" | grep -v '^ProgramData')
check "per-machine install: shortcut in the all-users Start menu" [ -f "$COMMON_PROGRAMS/Scope Demo/Demo.lnk" ]
check "per-machine install: record says per-machine" grep -q $'^S\tmachine' "$C/Machine/quorin-uninstall.dat"
check "per-machine install: log names HKLM" grep -q 'install record: HKLM\\' "$C/machine.log"
(cd "$WORK" && timeout 120 wine "$C/Machine/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); RC=$?; settle
check "per-machine uninstall: exit 0 (got $RC)" [ "$RC" = 0 ]
check "per-machine uninstall: folder gone" [ ! -e "$C/Machine" ]
snapshot "$WORK/after.txt"
check "per-machine uninstall: registry and Start menus as before" diff -u "$WORK/before.txt" "$WORK/after.txt"
check "per-machine uninstall: the older association is back" reg_has 'HKLM\Software\Classes\.qsc' '' Other.Type
check "per-machine uninstall: a key we did not make survives" reg_has 'HKLM\Software\Quorin\Keep' kept yes

echo "== the per-user install after all that =="
check "per-user files still there" grep -qx scope "$C/PerUser/a.txt"
(cd "$WORK" && timeout 120 wine "$C/PerUser/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); RC=$?; settle
check "per-user uninstall: exit 0 (got $RC)" [ "$RC" = 0 ]
check "per-user uninstall: HKCU entry and folder gone" all absent reg_has "$HKCU_UN" -- [ ! -e "$C/PerUser" ]
check "per-user uninstall: HKLM left alone" reg_has 'HKLM\Software\Quorin\Keep' kept yes

echo "== /CURRENTUSER /S =="
run scope /CURRENTUSER /S /D=C:\\Current
check "/CURRENTUSER: exit 0 (got $RC)" [ "$RC" = 0 ]
check "/CURRENTUSER: HKCU entry, none in HKLM" all reg_has "$HKCU_UN" -- absent reg_has "$HKLM_UN"
check "/CURRENTUSER: shortcut in the user's Start menu" [ -f "$USER_PROGRAMS/Scope Demo/Demo.lnk" ]
(cd "$WORK" && timeout 120 wine "$C/Current/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); settle

echo "== the elevated relaunch =="
run QSFX_LIMITED=1 scope /ALLUSERS /S /LOG=C:\\elev.log /NORUN /D=C:\\Elev\ Dir
check "relaunch: exit code of the copy, 0 (got $RC)" [ "$RC" = 0 ]
grep -F 'elevated: ' "$C/elev.log" | tr -d '\r' | grep -qE '/VERYSILENT /LOG=C:\\elev.log /NORUN "/DIR=C:\\Elev Dir" /ALLUSERS /ELEVATED$' &&
  pass "relaunch: the copy's arguments in order, the folder quoted" || fail "relaunch: the copy's arguments ($(grep -F 'elevated: ' "$C/elev.log"))"
check "relaunch: installed per-machine by the copy" reg_has "$HKLM_UN" InstallLocation 'C:\Elev Dir'
# From the folder itself: the elevated copy hands over to its copy in the
# temporary folder as an uninstall always does.
(cd "$WORK" && QSFX_LIMITED=1 timeout 120 wine "$C/Elev Dir/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); RC=$?; settle
check "relaunched uninstall: exit 0 (got $RC)" [ "$RC" = 0 ]
check "relaunched uninstall: entry and folder gone" all absent reg_has "$HKLM_UN" -- [ ! -e "$C/Elev Dir" ]
# From elsewhere with /DIR: the copy gets the folder too.
run scope /ALLUSERS /S /D=C:\\Elev2
check "%Search% with only a per-machine record: its folder" grep -qF 'C:\Elev2\a.txt' <(listed)
cp "$C/Elev2/quorin-uninstall.exe" "$WORK/un.exe"
run QSFX_LIMITED=1 un /UNINSTALL /S /LOG=C:\\elev-un.log /DIR=C:\\Elev2
check "relaunched uninstall with /DIR: exit 0 (got $RC)" [ "$RC" = 0 ]
check "relaunched uninstall with /DIR: the copy had /UNINSTALL, the folder, /ALLUSERS /ELEVATED" \
  all grep -q 'elevated: .* /VERYSILENT /UNINSTALL /LOG=C:\\elev-un.log /DIR=C:\\Elev2 /ALLUSERS /ELEVATED' "$C/elev-un.log" -- \
  absent reg_has "$HKLM_UN" -- [ ! -e "$C/Elev2/a.txt" ]

# The copy's failure comes back: a damaged archive is found by the copy.
cp "$WORK/scope.exe" "$WORK/damaged.exe"
python3 - "$WORK/damaged.exe" <<'PY'
import sys
p = sys.argv[1]; d = bytearray(open(p, "rb").read())
i = d.rfind(b"scope\n"); d[i] ^= 0x20; open(p, "wb").write(d)
PY
run QSFX_LIMITED=1 damaged /ALLUSERS /S /LOG=C:\\damaged.log /D=C:\\Damaged
check "relaunch: the copy's exit 2 comes back (got $RC)" [ "$RC" = 2 ]
check "relaunch: the copy logged the damage, nothing written" \
  all grep -q 'elevated: .*/ELEVATED' "$C/damaged.log" -- grep -qi 'damaged archive' "$C/damaged.log" -- [ ! -e "$C/Damaged" ]

# A folder this process cannot write to asks for a per-machine install.
mkdir -p "$C/Locked"; chmod 555 "$C/Locked"
if [ -w "$C/Locked" ]; then
  echo "SKIP: read-only folder case (this user writes to a mode 555 folder: root?)"
else
  run QSFX_LIMITED=1 scope /S /LOG=C:\\locked.log /D=C:\\Locked\\App
  check "read-only folder: relaunched with /ALLUSERS" grep -q 'elevated: .*/DIR=C:\\Locked\\App /ALLUSERS /ELEVATED' "$C/locked.log"
  check "read-only folder: the copy cannot write there either, exit 2 (got $RC)" [ "$RC" = 2 ]
fi
chmod 755 "$C/Locked"

echo "passed $PASSES, failed $FAILS"
[ "$FAILS" = 0 ]
