# Sourced by wine_test.sh (its helpers, prefix and stub): installers that
# must install all or nothing, and uninstalls that take back only what the
# install made. Each case gives its exit code, its log line, and a diff of
# drive C: and HKCU before and after that shows nothing else changed.

# snap FILE: every folder and file of drive C: (files with their size) and
# every HKCU key and value, leaving out what wine changes by itself
snap() {
  settle
  { (cd "$C" && find . \( -path ./windows -o -path './users/*/AppData/Local/Temp' -o -path './users/*/Temp' \) -prune \
       -o -type d -printf 'dir %p\n' -o -printf 'file %p %s\n')
    awk '/^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print "key " key; next }
         /^#/ || /^$/ || /^WINE REGISTRY/ || /^;;/ { next }
         { print "value " key " " $0 }' "$WINEPREFIX/user.reg"
  } | grep -vE '^(key|value) \[(Software\\\\Wine|Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer|Volatile Environment)' |
    LC_ALL=C sort >"$1"
}
# same BEFORE AFTER [ALLOWED_ERE]: true when the snapshots differ only in
# lines matching ALLOWED_ERE; prints the other differences
same() { local d; d=$(diff "$1" "$2" | grep '^[<>]' | { if [ -n "${3:-}" ]; then grep -vE "$3"; else cat; fi; })
  [ -z "$d" ] || { echo "  unexpected changes:"; head -20 <<<"$d" | sed 's/^/    /'; return 1; }; }
# mkset NAME SETTINGS [MEMBERS_JSON]: an installer whose "$" holds SETTINGS
# (lines separated by "\n" or newlines, other backslashes as written) and
# a.txt, then the members given
mkset() {
  local json
  json=$(DOLLAR=$2 EXTRA=${3:-[]} python3 -c '
import json, os
ms = [{"name": "$", "text": os.environ["DOLLAR"].replace("\\n", "\n").replace("\n", "\r\n") + "\r\n"}, {"name": "a.txt", "text": "a\n"}]
print(json.dumps(ms + json.loads(os.environ["EXTRA"])))')
  mk "$1" "$json"
}
LOGS=$WORK/logs
mkdir -p "$LOGS"
winlog() { echo "Z:${LOGS//\//\\}\\$1.log"; }
logof() { cat "$LOGS/$1.log" 2>/dev/null; }

echo "== refused before any write: hostile settings and members =="
# Earlier sections' records go, so the last uninstall below must leave no
# empty Quorin key behind.
quiet wine reg delete 'HKCU\Software\Quorin' /f
# Every Windows has it; a fresh wine prefix gets it with the first install.
quiet wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall' /f
snap "$WORK/refused.before"
# name|settings|extra members|log text
while IFS='|' read -r name settings extra expect; do
  [ -n "$name" ] || continue
  mkset "$name" "$settings" "${extra:-[]}"
  run "$name" /S /LOG="$(winlog "$name")" /D=C:\\Refused\\$name
  check "$name: exit 2 (got $RC)" [ "$RC" = 2 ]
  [ "$RC" = 2 ] || head -5 "$WORK/$name.err" | sed 's/^/    wine: /'
  check "$name: log says '$expect'" grep -qF -- "$expect" "$LOGS/$name.log"
  snap "$WORK/$name.after"
  check "$name: drive and registry unchanged" same "$WORK/refused.before" "$WORK/$name.after"
done <<'CASES'
titleclimb|$InstallTitle=..\..\..\titleclimb||unsafe name in the settings: $InstallTitle
clsidkey|$InstallTitle=Hostile\n$Class=qhx,Hostile,a.txt,CLSID||unsafe name in the settings: $Class "CLSID"
rootkey|$InstallTitle=Hostile\n$Class=qhx,Hostile,a.txt,\||unsafe name in the settings: $Class "\"
quotefile|$InstallTitle=Hostile\n$Class=qhx,Hostile,a.txt" /evil ",Quorin.Hostile||unsafe name in the settings: $Class "a.txt" /evil ""
emptykey|$InstallTitle=Hostile\n$Class=qhx,Hostile,a.txt,||unsafe name in the settings: $Class=qhx,Hostile,a.txt,
execlass|$InstallTitle=Hostile\n$Class=exe,Hostile,a.txt,Quorin.Hostile||unsafe name in the settings: $Class ".exe"
grouptitle|$InstallTitle=Hostile\n$GroupTitle=..\..\..\..\Startup\n$Group=,x,a.txt||unsafe name in the settings: $GroupTitle
groupmenu|$InstallTitle=Hostile\n$Group=..\..,x,a.txt||unsafe name in the settings: $Group
record|$InstallTitle=Hostile|[{"name":"quorin-uninstall.dat","text":"QUORIN-SFX-MANIFEST 1\\r\\nI\\tC:\\\\\\r\\nF\\tvictim.txt\\r\\n"}]|アンインストーラーが使う名前です
trailing|$InstallTitle=Hostile|[{"name":"trail.","text":"1"},{"name":"trail ","text":"2"},{"name":"trail","text":"3"}]|名前が点か空白で終わります
subdot|$InstallTitle=Hostile|[{"name":"sub.\\\\x.txt","text":"x"}]|名前が点か空白で終わります
superscript|$InstallTitle=Hostile|[{"name":"COM¹","text":"x"}]|デバイス名
twice|$InstallTitle=Hostile|[{"name":"A.TXT","text":"again"}]|次と同じファイルになります: a.txt
CASES

echo "== cut, padded and joined payloads install nothing =="
mk whole '[{"name":"$","text":"$InstallTitle=Whole\r\n"},{"name":"one.txt","text":"one\n"},{"name":"two.txt","text":"two\n"},{"name":"three.txt","text":"three\n"}]'
# Cut after each member (the end marker gone with it), padded with a zero
# byte or text, and joined with another archive.
python3 - "$WORK/whole.exe" "$WORK" <<'PY'
import struct, sys
path, work = sys.argv[1], sys.argv[2]
d = open(path, "rb").read()
# Level-2 headers: header size at +0, member size at +7. The stub holds no
# method id, so the first one found starts the archive.
first = d.find(b"-lh0-") - 2
p, ends = first, []
while d[p] != 0:
    hsize = struct.unpack_from("<H", d, p)[0]
    size = struct.unpack_from("<I", d, p + 7)[0]
    p += hsize + size
    ends.append(p)
for i, e in enumerate(ends):
    open(f"{work}/cut{i}.exe", "wb").write(d[:e])
open(f"{work}/padzero.exe", "wb").write(d + b"\0")
open(f"{work}/padtext.exe", "wb").write(d + b"appended")
open(f"{work}/joined.exe", "wb").write(d + d[first:])
PY
snap "$WORK/cut.before"
for name in cut0 cut1 cut2 cut3 padzero padtext joined; do
  [ -f "$WORK/$name.exe" ] || { fail "$name: fixture missing"; continue; }
  run "$name" /S /LOG="$(winlog "$name")" /D=C:\\Cut\\$name
  check "$name: exit 2 (got $RC)" [ "$RC" = 2 ]
  case $name in cut*) reason="書庫の終わりの印がありません" ;; *) reason="書庫の後ろに余分なデータがあります" ;; esac
  check "$name: log says '$reason'" grep -qF "$reason" "$LOGS/$name.log"
  run "$name" /VERIFY
  check "$name: /VERIFY fails too (got $RC)" all [ "$RC" = 2 ] -- absent grep -q '^OK' "$WORK/$name.out"
done
snap "$WORK/cut.after"
check "cut payloads: drive and registry unchanged" same "$WORK/cut.before" "$WORK/cut.after"

echo "== the user's association and CLSID key survive install and uninstall =="
quiet wine reg add 'HKCU\Software\Classes\.qtx' /ve /d userfile /f
quiet wine reg add 'HKCU\Software\Classes\userfile\shell\open\command' /ve /d 'userapp.exe "%1"' /f
quiet wine reg add 'HKCU\Software\Classes\CLSID\{0AB1C2D3-0000-4000-8000-000000000001}' /ve /d keep /f
snap "$WORK/assoc.before"
mkset assoc '$InstallTitle=Assoc Test\n$GroupTitle=Assoc Test\n$Group=,A,a.txt\n$Class=qtx,Quorin text,a.txt,userfile\n$Class=qnw,Quorin new,a.txt,Quorin.New'
run assoc /S /LOG="$(winlog assoc)" /D=C:\\Assoc\\Deep\\App
check "assoc install: exit 0 (got $RC)" [ "$RC" = 0 ]
check "assoc install: the user's open command now ours" reg_has 'HKCU\Software\Classes\userfile\shell\open\command' '' 'a.txt" "%1"'
check "assoc install: new association" reg_has 'HKCU\Software\Classes\.qnw' '' Quorin.New
check "assoc install: log names the association" grep -q 'association: .qtx -> userfile' "$LOGS/assoc.log"
snap "$WORK/assoc.installed"
# Everything new is in the install folder, the folders above it, the Start
# menu, the associations and the install record.
check "assoc install: nothing changed outside what was promised" same "$WORK/assoc.before" "$WORK/assoc.installed" \
  '(\./Assoc|Programs/Assoc Test|Classes\\\\(\.qnw|Quorin\.New|userfile\\\\shell\\\\open\\\\command|userfile\\\\DefaultIcon|userfile\])|Quorin\\\\Installs|\[Software\\\\Quorin\]|Uninstall\\\\Quorin\.Assoc Test)'
(cd "$WORK" && timeout 120 wine "C:\\Assoc\\Deep\\App\\quorin-uninstall.exe" /UNINSTALL /S /LOG="$(winlog assoc-un)" >/dev/null 2>&1); RC=$?; settle
check "assoc uninstall: exit 0 (got $RC)" [ "$RC" = 0 ]
check "assoc uninstall: log says the value was restored" grep -q 'restored value: HKCU\\Software\\Classes\\userfile\\shell\\open\\command' "$LOGS/assoc-un.log"
check "assoc uninstall: the user's open command is back" reg_has 'HKCU\Software\Classes\userfile\shell\open\command' '' 'userapp.exe "%1"'
check "assoc uninstall: CLSID key kept" reg_has 'HKCU\Software\Classes\CLSID\{0AB1C2D3-0000-4000-8000-000000000001}' '' keep
snap "$WORK/assoc.after"
check "assoc uninstall: drive and registry as before the install (folders above and empty keys gone)" \
  same "$WORK/assoc.before" "$WORK/assoc.after"

echo "== a tampered install record cannot steer the uninstaller =="
echo victim >"$C/victim.txt"
snap "$WORK/steer.before"
mkset steer '$InstallTitle=Steer\n$Class=qst,Steer,a.txt,Quorin.Steer'
run steer /S /D=C:\\Steer\\App
WPROGRAMS="C:${PROGRAMS#"$C"}"
WPROGRAMS=${WPROGRAMS//\//\\}
printf 'L\t%s\\..\\..\\..\\..\\..\\..\\..\\victim.txt\r\nF\t..\\..\\victim.txt\r\nK\tSoftware\\Classes\\\r\nK\tSoftware\\Classes\\CLSID\r\nP\tC:\\\r\n' \
  "$WPROGRAMS" >>"$C/Steer/App/quorin-uninstall.dat"
(cd "$WORK" && timeout 120 wine 'C:\Steer\App\quorin-uninstall.exe' /UNINSTALL /S /LOG="$(winlog steer-un)" >/dev/null 2>&1); RC=$?; settle
check "tampered record: uninstall exit 0 (got $RC)" [ "$RC" = 0 ]
check "tampered record: log counts the ignored entries" grep -q 'ignored entries of the record.*: 5' "$LOGS/steer-un.log"
check "tampered record: C:\\victim.txt kept" [ -f "$C/victim.txt" ]
check "tampered record: the user's CLSID key kept" reg_has 'HKCU\Software\Classes\CLSID\{0AB1C2D3-0000-4000-8000-000000000001}' '' keep
snap "$WORK/steer.after"
check "tampered record: drive and registry as before the install" same "$WORK/steer.before" "$WORK/steer.after"

echo "== \\\\?\\ install folder and a quoted /D= switch =="
snap "$WORK/long.before"
mkset longpfx '$InstallTitle=Long Prefix'
run longpfx /S /LOG="$(winlog longpfx)" '/D=\\?\C:\LongPrefix\App'
check "\\\\?\\ folder: exit 0 (got $RC)" all [ "$RC" = 0 ] -- [ -f "$C/LongPrefix/App/a.txt" ]
mkset quoted '$InstallTitle=Quoted'
run quoted /S "/D=C:\\Program Files\\Quoted App"
check "quoted /D= switch: exit 0 (got $RC), folder with its blank" all [ "$RC" = 0 ] -- [ -f "$C/Program Files/Quoted App/a.txt" ]
for d in 'C:\LongPrefix\App' 'C:\Program Files\Quoted App'; do
  (cd "$WORK" && timeout 120 wine "$d\\quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1)
done
snap "$WORK/long.after"
check "both uninstalled: drive and registry as before" same "$WORK/long.before" "$WORK/long.after"

echo "== a silent uninstall reports failure =="
mkset noreco '$InstallTitle=No Record'
run noreco /S /D=C:\\NoRecord
rm -f "$C/NoRecord/quorin-uninstall.dat"
(cd "$WORK" && timeout 120 wine 'C:\NoRecord\quorin-uninstall.exe' /UNINSTALL /S /LOG="$(winlog noreco-un)" >/dev/null 2>&1); RC=$?; settle
settle
check "uninstall without its record: exit 2 (got $RC)" [ "$RC" = 2 ]
check "uninstall without its record: log says so" grep -q 'no install record' "$LOGS/noreco-un.log"

echo "== \$Command: relative names stay in the install folder =="
cp "$MARKER" "$C/app.exe"
cp "$MARKER" "$C/evil.exe"
while IFS='|' read -r name command expect; do
  mkset "$name" "\$InstallTitle=$name
\$Command=$command"
  (cd "$C" && timeout 120 wine "$WORK/$name.exe" /S /LOG="$(winlog "$name")" /D=C:\\Cmd\\$name >/dev/null 2>&1); RC=$?
  settle
  check "$name: exit 4, installed but not started (got $RC)" all [ "$RC" = 4 ] -- [ -f "$C/Cmd/$name/a.txt" ]
  check "$name: planted program not run" all [ ! -e "$C/marker.txt" ] -- [ ! -e "$C/Cmd/$name/marker.txt" ]
  check "$name: log says '$expect'" grep -qF "$expect" "$LOGS/$name.log"
done <<'CASES'
dotslash|.\app.exe|error: program not found
dotdot|..\..\evil.exe|program outside the install folder
CASES
rm -f "$C/app.exe" "$C/evil.exe"

echo "== disk full: the install record cannot be written =="
SMALL=$WORK/small
mkdir -p "$SMALL"
if mount -t tmpfs -o size=64k tmpfs "$SMALL" 2>/dev/null; then
  ln -sfn "$SMALL" "$WINEPREFIX/dosdevices/q:"
  head -c 20000 /dev/urandom >"$WORK/fill.bin"
  mk full '[{"name":"$","text":"$InstallTitle=Disk Full\r\n$GroupTitle=Disk Full\r\n$Group=,F,fill.bin\r\n$Class=qdf,Disk full,fill.bin,Quorin.DiskFull\r\n"},{"name":"fill.bin","file":"'"$WORK/fill.bin"'"}]'
  snap "$WORK/full.before"
  run full /S /LOG="$(winlog full)" /D=Q:\\App
  check "disk full: exit 2 (got $RC)" [ "$RC" = 2 ]
  check "disk full: log names the uninstaller and the roll-back" grep -q 'cannot write the uninstaller' "$LOGS/full.log" &&
    grep -q 'rolled back everything' "$LOGS/full.log"
  check "disk full: the small drive is empty again" [ -z "$(ls -A "$SMALL")" ]
  snap "$WORK/full.after"
  check "disk full: no uninstall entry, shortcut or association left" same "$WORK/full.before" "$WORK/full.after"
  rm -f "$WINEPREFIX/dosdevices/q:"
  umount "$SMALL"
else
  echo "SKIP - disk full: cannot mount a small tmpfs here"
fi
