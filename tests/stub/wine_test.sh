#!/usr/bin/env bash
# Integration tests of the installer stub: builds real installers (stub +
# archive), runs them under wine in silent mode in a fresh prefix and
# checks files, times, shortcuts, registry, the command, the flags, damage
# and path attacks, signing, uninstall and the peer readers.
# usage: wine_test.sh STUB MARKER_EXE BIN_DIR     (exit 77 = skipped)
set -u
STUB=$(realpath -m "$1") MARKER=$(realpath -m "$2") BIN=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/wine_helpers.sh"
need_wine "$STUB" "$MARKER"
new_prefix stub
PROGRAMS=$(find "$C/users" -type d -path '*Start Menu/Programs' | head -1)

# run NAME ARGS...: runs it, waits for everything it started, sets RC
run() {
  local exe=$1; shift
  # wine's own complaints (a program it could not start) go to .err
  (cd "$WORK" && timeout 120 wine "$WORK/$exe.exe" "$@" >"$WORK/$exe.out" 2>"$WORK/$exe.err")
  RC=$?
  settle
}
mtime() { stat -c %Y "$1" 2>/dev/null; }
# pe_cert FILE: "OFFSET SIZE ok|bad", its certificate entry and header checksum
pe_cert() { python3 "$HERE/pe_cert.py" "$1" 2>/dev/null; }
# uninstall_in DIR: runs DIR's uninstaller silently, sets RC
uninstall_in() { (cd "$WORK" && timeout 120 wine "$1/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); RC=$?; settle; }
UNINST="HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
perm() { stat -c %A "$1" 2>/dev/null; }

cp "$MARKER" "$WORK/marker.exe"
DOLLAR='$WindowTitle=デモのセットアップ\r\n$InstallTitle=Quorin Demo\r\n$InstallDir=%ProgramFiles%\\Quorin Demo\r\n$Flag=0\r\n$Command=bin\\marker.exe hello %WORK%\r\n$GroupTitle=Quorin Demo\r\n$Group=,Demo,bin\\marker.exe\r\n$Group=Docs,Read me,doc\\readme.txt,%WinDir%\\notepad.exe\r\n$Class=qdm,Quorin document,bin\\marker.exe,Quorin.Document\r\n$AskRegist\r\n$ClassTitle=登録しますか\r\n'
BASE='{"name":"$","text":"'"$DOLLAR"'"},{"name":"!","text":"ようこそ\r\n"},{"name":"doc","dir":true},{"name":"doc\\readme.txt","text":"hello world\n","mtime":1600000000},{"name":"doc\\日本語.txt","text":"日本語\n","mtime":1500000000},{"name":"bin\\marker.exe","file":"'"$WORK/marker.exe"'","mtime":1600000100},{"name":"ro.txt","text":"read only\n","attr":33}'

echo "== basic silent install =="
mk basic "[$BASE]"
run basic /S /LOG="C:\\basic.log" /D=C:\\Inst\\My Demo
D="$C/Inst/My Demo"
check "exit code 0 (got $RC)" [ "$RC" = 0 ]
check "file at its extraction path" grep -qx "hello world" "$D/doc/readme.txt"
check "Japanese file name" grep -qx "日本語" "$D/doc/日本語.txt"
check "timestamp kept" [ "$(mtime "$D/doc/readme.txt")" = 1600000000 ]
check "second timestamp kept" [ "$(mtime "$D/doc/日本語.txt")" = 1500000000 ]
check "control files not installed" all [ ! -e "$D/\$" ] -- [ ! -e "$D/!" ]
check "no temporary files left" [ -z "$(find "$D" -name '*.~qsfx*')" ]
check "read-only attribute restored by default" [ "$(perm "$D/ro.txt" | cut -c3)" = - ]
check "command ran in install folder with expanded args" grep -q "hello C:\\\\Inst\\\\My Demo" "$D/marker.txt"
check "log written" grep -q "result: success" "$C/basic.log"
check "shortcut in group" [ -f "$PROGRAMS/Quorin Demo/Demo.lnk" ]
check "shortcut in sub menu" [ -f "$PROGRAMS/Quorin Demo/Docs/Read me.lnk" ]
check "association: extension" reg_has 'HKCU\Software\Classes\.qdm' '' Quorin.Document
check "association: open command" reg_has 'HKCU\Software\Classes\Quorin.Document\shell\open\command' '' 'marker.exe" "%1"'
check "uninstall entry" reg_has 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorin.Quorin Demo' UninstallString '/UNINSTALL'
check "uninstaller written without payload" all [ -f "$D/quorin-uninstall.exe" ] -- [ "$(stat -c %s "$D/quorin-uninstall.exe")" -lt "$(stat -c %s "$WORK/basic.exe")" ]
check "uninstaller of an unsigned installer: no certificate entry, checksum right" [ "$(pe_cert "$D/quorin-uninstall.exe")" = "0 0 ok" ]
check "uninstall entry: no DisplayVersion without \$Version" absent reg_has "$UNINST\Quorin.Quorin Demo" DisplayVersion
check "uninstall entry: no Publisher without \$Publisher" absent reg_has "$UNINST\Quorin.Quorin Demo" Publisher

echo "== uninstall entry: version, publisher, size, date, icon =="
head -c 300000 /dev/zero | tr '\0' 'q' >"$WORK/big.txt"
mk entry '[{"name":"$","text":"$InstallTitle=Entry Demo\r\n$Version=2.5.1 beta\r\n$Publisher=Quorin \"テスト\" 社\r\n"},{"name":"big.txt","file":"'"$WORK/big.txt"'"},{"name":"sub","dir":true},{"name":"sub\\small.txt","text":"small\n"}]'
run entry /S /D=C:\\Entry
E="$UNINST\Quorin.Entry Demo"
check "entry install exit 0 (got $RC)" [ "$RC" = 0 ]
check "DisplayVersion from \$Version" reg_has "$E" DisplayVersion "REG_SZ    2.5.1 beta"
# reg query prints in the console's code page; an export keeps the Japanese.
wine reg export "$E" "$WORK/entry.reg" /y >/dev/null 2>&1
check "Publisher from \$Publisher" grep -qF '"Publisher"="Quorin \"テスト\" 社"' <(iconv -f UTF-16 -t UTF-8 "$WORK/entry.reg" | tr -d '\r')
kib=$(( (300000 + 6 + $(stat -c %s "$C/Entry/quorin-uninstall.exe") + 1023) / 1024 ))
check "EstimatedSize: KiB of the files and the uninstaller ($kib)" reg_has "$E" EstimatedSize "REG_DWORD    $(printf 0x%x "$kib")"
check "InstallDate: today, YYYYMMDD" reg_has "$E" InstallDate "REG_SZ    $(date +%Y%m%d)"
check "DisplayIcon: the uninstaller, icon 0" reg_has "$E" DisplayIcon 'REG_SZ    C:\Entry\quorin-uninstall.exe,0'
# An update of the same install without the two settings leaves no stale value.
mk entry2 '[{"name":"$","text":"$InstallTitle=Entry Demo\r\n"},{"name":"sub","dir":true},{"name":"sub\\small.txt","text":"small\n"}]'
run entry2 /S /D=C:\\Entry
check "update without \$Version and \$Publisher: exit 0 (got $RC)" [ "$RC" = 0 ]
check "update without \$Version: no DisplayVersion left" absent reg_has "$E" DisplayVersion
check "update without \$Publisher: no Publisher left" absent reg_has "$E" Publisher
uninstall_in "$C/Entry"
check "entry uninstall exit 0 (got $RC)" [ "$RC" = 0 ]
check "entry uninstall removed the folder" [ ! -e "$C/Entry" ]
check "entry values gone with the entry" absent reg_has "$E"

echo "== /LIST, /VERIFY, /? and bad options =="
run basic /LIST /DIR="C:\\Somewhere"
check "/LIST exit 0" [ "$RC" = 0 ]
check "/LIST names member and target" grep -q 'doc/readme.txt.*C:\\Somewhere\\doc\\readme.txt' "$WORK/basic.out"
check "/LIST installs nothing" [ ! -e "$C/Somewhere" ]
run basic /VERIFY
check "/VERIFY exit 0 and says OK" all [ "$RC" = 0 ] -- grep -q '^OK' "$WORK/basic.out"
run basic /?
check "/? prints usage" all [ "$RC" = 0 ] -- grep -q 'VERYSILENT' "$WORK/basic.out"
run basic /S /NOSUCH
check "unknown option exit 3 (got $RC)" [ "$RC" = 3 ]

echo "== the UI language follows LANG =="
# Wine takes the Windows UI language from the Unix locale, which must
# exist: both are made here, in a folder of the test's own.
LOC=$WORK/locales
mkdir -p "$LOC"
if command -v localedef >/dev/null && localedef -i ja_JP -f UTF-8 "$LOC/ja_JP.UTF-8" >/dev/null 2>&1 &&
   localedef -i en_US -f UTF-8 "$LOC/en_US.UTF-8" >/dev/null 2>&1; then
  # in_lang LANG ARGS...: runs basic.exe with that locale, output in lang.out
  in_lang() { local lang=$1; shift
    (cd "$WORK" && env -u LC_ALL -u LC_MESSAGES LOCPATH="$LOC" LANG="$lang" timeout 120 wine "$WORK/basic.exe" "$@" \
      >"$WORK/lang.out" 2>/dev/null); RC=$?; settle; }
  in_lang ja_JP.UTF-8 /?
  check "ja_JP: /? exit 0 (got $RC)" [ "$RC" = 0 ]
  check "ja_JP: /? in Japanese" grep -q 'オプション (「/」か「-」で始め' "$WORK/lang.out"
  check "ja_JP: /? has no English" absent grep -q 'Options' "$WORK/lang.out"
  check "ja_JP: /? names /ALLUSERS too" grep -q '/ALLUSERS .*すべてのユーザー' "$WORK/lang.out"
  in_lang en_US.UTF-8 /?
  check "en_US: /? exit 0 (got $RC)" [ "$RC" = 0 ]
  check "en_US: /? in English" grep -q '^Options (start with "/" or "-", any case):' "$WORK/lang.out"
  check "en_US: /? has no Japanese" absent grep -q 'オプション' "$WORK/lang.out"
  in_lang ja_JP.UTF-8 /S /NOSUCH
  check "ja_JP: a bad option exits 3 (got $RC)" [ "$RC" = 3 ]
  check "ja_JP: a bad option prints the Japanese usage" grep -q '/D=フォルダ *インストール先' "$WORK/lang.out"
  check "ja_JP: the bad option is named" grep -q 'unknown option: /NOSUCH' "$WORK/lang.out"
else
  echo "SKIP - UI language: the ja_JP and en_US locales cannot be made (localedef or the locales package missing)"
fi

echo "== an installer in a folder past MAX_PATH reads itself =="
# Over 600 characters: a fixed buffer for the program's own path cut it,
# and the installer could not find its archive or write its uninstaller.
part=$(printf 'p%.0s' $(seq 1 200))
LONGDIR=$WORK/$part/$part/$part
mkdir -p "$LONGDIR"
python3 "$HERE/mklzh.py" "$STUB" "$LONGDIR/setup.exe" '[{"name":"$","text":"$InstallTitle=LongFolder\r\n"},{"name":"d.txt","text":"deep\n"}]'
(cd "$WORK" && timeout 120 wine "$LONGDIR/setup.exe" /VERIFY >"$WORK/deep.out" 2>/dev/null)
RC=$?
settle
check "/VERIFY from a long folder exit 0 (got $RC)" all [ "$RC" = 0 ] -- grep -q '^OK' "$WORK/deep.out"
(cd "$WORK" && timeout 120 wine "$LONGDIR/setup.exe" /S /D=C:\\FromLongFolder >/dev/null 2>&1)
RC=$?
settle
check "install from a long folder exit 0 (got $RC)" all [ "$RC" = 0 ] -- grep -qx deep "$C/FromLongFolder/d.txt"
check "its uninstaller is the stub" cmp -s "$C/FromLongFolder/quorin-uninstall.exe" "$STUB"
rm -rf "$WORK/$part"

echo "== %Search% finds the earlier install =="
mk search "[{\"name\":\"\$\",\"text\":\"\$InstallTitle=Quorin Demo\\r\\n\$InstallDir=%Search%\\r\\n\"},{\"name\":\"update.txt\",\"text\":\"v2\\n\"}]"
run search /S
check "update went to the recorded folder" all [ "$RC" = 0 ] -- grep -qx v2 "$D/update.txt"

echo "== flags =="
# Existing newer file; default keeps it, 0x0008 (ignore times) + 0x0002 (no question) replaces it.
flagcase() { # NAME FLAG EXPECT(old|new) [RUN_EXPECT yes|no] [ARGS]
  local name=$1 flag=$2 expect=$3 runs=${4:-} dir="$C/Flags/$1"
  mkdir -p "$dir"; echo old >"$dir/f.txt"; touch -d @1700000000 "$dir/f.txt"
  mk "$name" "[{\"name\":\"\$\",\"text\":\"\$InstallTitle=F$name\\r\\n\$Flag=$flag\\r\\n\$Command=marker.exe\\r\\n\"},{\"name\":\"f.txt\",\"text\":\"new\\n\",\"mtime\":1600000000},{\"name\":\"marker.exe\",\"file\":\"$WORK/marker.exe\"},{\"name\":\"ro.txt\",\"text\":\"x\",\"attr\":33}]"
  shift 4 2>/dev/null || shift $#
  run "$name" /S "$@" /D=C:\\Flags\\$name
  check "flag $flag: exit 0" [ "$RC" = 0 ]
  check "flag $flag: existing newer file is $expect" grep -qx "$expect" "$dir/f.txt"
  if [ -n "$runs" ]; then
    if [ "$runs" = yes ]; then check "flag $flag: command ran" [ -f "$dir/marker.txt" ]
    else check "flag $flag: command not run" [ ! -f "$dir/marker.txt" ]; fi
  fi
}
flagcase neither 0 old yes
flagcase ignoretimes 10 new yes
flagcase keepnewer_wins 2058 old
flagcase norunflag 256 old no
flagcase bothrun 257 old no
flagcase norunarg 0 old no /NORUN
check "flag 0: read-only restored" [ "$(perm "$C/Flags/neither/ro.txt" | cut -c3)" = - ]
flagcase noattrs 4096 old
check "flag 0x1000: attributes not restored" [ "$(perm "$C/Flags/noattrs/ro.txt" | cut -c3)" = w ]

echo "== long paths and a folder given with .. =="
DEEP=$(printf 'a-rather-long-folder-name-%02d\\' $(seq 1 12))deep.txt
mk deep "[{\"name\":\"\$\",\"text\":\"\$InstallTitle=Deep\\r\\n\"},{\"name\":\"${DEEP//\\/\\\\}\",\"text\":\"deep\"}]"
run deep /S /LOG="C:\\deep.log" /D=C:\\Deep\\..\\Normalised
check "member path over 260 characters installs (exit $RC)" all [ "$RC" = 0 ] -- grep -qx deep "$C/Normalised/${DEEP//\\//}"
check "'..' in the given folder is resolved" all [ ! -e "$C/Deep" ] -- grep -q 'install folder: C:\\Normalised' "$C/deep.log"

echo "== \$Command: system programs yes, a program planted beside the installer no =="
mk syscmd '[{"name":"$","text":"$InstallTitle=Syscmd\r\n$Command=cmd /c echo ran>cmd-marker.txt\r\n"},{"name":"a.txt","text":"a"}]'
run syscmd /S /D=C:\\Syscmd
check "cmd /c ran in the install folder" grep -q ran "$C/Syscmd/cmd-marker.txt"
cp "$MARKER" "$WORK/planted.exe"
mk planted '[{"name":"$","text":"$InstallTitle=Planted\r\n$Command=planted.exe\r\n"},{"name":"a.txt","text":"a"}]'
run planted /S /LOG="C:\\planted.log" /D=C:\\Planted
check "planted program not started" all [ ! -e "$C/Planted/marker.txt" ] -- [ ! -e "$WORK/marker.txt" ]
check "missing program logged" grep -q "program not found: planted.exe" "$C/planted.log"

echo "== damage and attacks install nothing =="
mk corrupt "[$BASE]"
python3 - "$WORK/corrupt.exe" <<'PY'
import sys
p = sys.argv[1]; d = bytearray(open(p, "rb").read())
i = d.rfind(b"hello world\n"); d[i] ^= 0x20; open(p, "wb").write(d)
PY
run corrupt /S /LOG="C:\\corrupt.log" /D=C:\\Bad\\Corrupt
check "corrupt payload exit 2 (got $RC)" [ "$RC" = 2 ]
check "corrupt payload wrote nothing" [ ! -e "$C/Bad/Corrupt" ]
check "corrupt payload reason logged" grep -qi "crc" "$C/corrupt.log"
run corrupt /VERIFY
check "/VERIFY finds the damage (exit $RC)" all [ "$RC" = 2 ] -- grep -q '^FAILED: doc/readme.txt' "$WORK/corrupt.out"
mk truncated "[$BASE]"
truncate -s -2000 "$WORK/truncated.exe"
run truncated /S /D=C:\\Bad\\Truncated
check "truncated payload exit 2 and nothing written" all [ "$RC" = 2 ] -- [ ! -e "$C/Bad/Truncated" ]
mk climb '[{"name":"good.txt","text":"g"},{"name":"..\\..\\escaped.txt","text":"evil"}]'
run climb /S /LOG="C:\\climb.log" /D=C:\\Bad\\Climb
check "'..' member exit 2" [ "$RC" = 2 ]
check "'..' member: nothing written" all [ ! -e "$C/Bad/Climb" ] -- [ ! -e "$C/escaped.txt" ] -- [ ! -e "$C/Bad/escaped.txt" ]
check "'..' member: reason logged" grep -q "unsafe" "$C/climb.log"
mk nopayload '[]'
cp "$STUB" "$WORK/nopayload.exe"
run nopayload /S
check "stub without archive exits 2" [ "$RC" = 2 ]

echo "== Authenticode signature appended =="
if command -v osslsigncode >/dev/null && command -v openssl >/dev/null; then
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quorin test" \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" >/dev/null 2>&1
  mk tosign "[$BASE]"
  osslsigncode sign -certs "$WORK/cert.pem" -key "$WORK/key.pem" -n "Quorin test" \
    -in "$WORK/tosign.exe" -out "$WORK/signed.exe" >/dev/null 2>&1
  check "signed file verifies" quiet osslsigncode verify -CAfile "$WORK/cert.pem" -in "$WORK/signed.exe"
  run signed /S /D=C:\\Signed
  check "signed installer installs" all [ "$RC" = 0 ] -- grep -qx "hello world" "$C/Signed/doc/readme.txt"
  # Its header names the installer's signature, past the uninstaller's end.
  check "uninstaller of a signed installer: no certificate entry, checksum right" [ "$(pe_cert "$C/Signed/quorin-uninstall.exe")" = "0 0 ok" ]
  uninstall_in "$C/Signed"
  check "uninstaller of a signed installer exits 0 (got $RC)" [ "$RC" = 0 ]
  check "uninstaller of a signed installer removed the files" [ ! -e "$C/Signed/doc/readme.txt" ]
  check "uninstaller of a signed installer removed itself" [ ! -e "$C/Signed/quorin-uninstall.exe" ]
  # quorin-build --sign: the stub part signed, then the installer made from it.
  if [ -x "$BIN/quorin-build" ]; then
    printf '#!/bin/sh\nosslsigncode sign -certs "%s" -key "%s" -in "$1" -out "$1.s" >/dev/null && mv "$1.s" "$1"\n' \
      "$WORK/cert.pem" "$WORK/key.pem" > "$WORK/sign.sh"
    echo "signed twice" > "$WORK/twice.txt"
    printf '[FILE]\n%s=doc\\twice.txt\n[SET]\n$InstallTitle=Twice\n$Version=1.0\n' "$WORK/twice.txt" > "$WORK/twice.qrnl"
    QUORIN_SFX_STUB="$STUB" "$BIN/quorin-build" "$WORK/twice.qrnl" -o "$WORK/twice.exe" -q --sign "sh $WORK/sign.sh {}"
    check "quorin-build --sign: the installer verifies" quiet osslsigncode verify -CAfile "$WORK/cert.pem" -in "$WORK/twice.exe"
    run twice /S /D=C:\\Twice
    check "quorin-build --sign: the installer installs" [ "$RC" = 0 ]
    check "quorin-build --sign: its file is in place" grep -qx "signed twice" "$C/Twice/doc/twice.txt"
    check "quorin-build --sign: the installed uninstaller verifies" \
      quiet osslsigncode verify -CAfile "$WORK/cert.pem" -in "$C/Twice/quorin-uninstall.exe"
    check "quorin-build --sign: the uninstaller's entry names its own signature, checksum right" \
      grep -Eq '^[1-9][0-9]* [1-9][0-9]* ok$' <<<"$(pe_cert "$C/Twice/quorin-uninstall.exe")"
    uninstall_in "$C/Twice"
    check "quorin-build --sign: the signed uninstaller exits 0 (got $RC)" [ "$RC" = 0 ]
    check "quorin-build --sign: the signed uninstaller removed the folder" [ ! -e "$C/Twice" ]
  fi
else
  echo "SKIP - signing: osslsigncode or openssl missing"
fi

echo "== installer made by the archiver (quorin-lha a + s, compressed members) =="
if [ -x "$BIN/quorin-lha" ]; then
  A=$WORK/arc; mkdir -p "$A/doc"
  printf '$InstallTitle=Packed Demo\r\n$Flag=256\r\n$Version=3.1.4 rc\r\n$Publisher=Quorin テスト\r\n' >"$A/\$"
  printf 'お知らせ\r\n' >"$A/!"
  seq 1 60000 | sed 's/$/ quorin line/' >"$A/doc/big.txt"       # compressible: exercises -lh7-
  head -c 70000 /dev/urandom >"$A/random.bin"                    # stored or barely packed
  touch -d @1600000000 "$A/doc/big.txt"
  echo "日本語の名前" >"$A/doc/日本語の名前.txt"
  (cd "$A" && "$BIN/quorin-lha" a "$WORK/packed.lzh" '$' '!' doc random.bin >/dev/null) &&
    QUORIN_SFX_STUB=$STUB "$BIN/quorin-lha" s "$WORK/packed.lzh" >"$WORK/s.out" 2>&1
  check "quorin-lha s wrote the installer" [ -f "$WORK/packed.exe" ]
  run packed /S /D=C:\\Packed
  check "packed installer exit 0 (got $RC)" [ "$RC" = 0 ]
  check "compressed member identical" cmp -s "$A/doc/big.txt" "$C/Packed/doc/big.txt"
  check "random member identical" cmp -s "$A/random.bin" "$C/Packed/random.bin"
  check "compressed member timestamp" [ "$(mtime "$C/Packed/doc/big.txt")" = 1600000000 ]
  check "Japanese member name as the archiver stores it" cmp -s "$A/doc/日本語の名前.txt" "$C/Packed/doc/日本語の名前.txt"
  # Windows' own reader of the version resource (wine's version.dll).
  VERINFO=$(dirname "$MARKER")/quorin-sfx-verinfo.exe
  if [ -f "$VERINFO" ]; then
    cp "$VERINFO" "$WORK/verinfo.exe"
    for f in "packed.exe" "C:\\Packed\\quorin-uninstall.exe"; do
      rm -f "$WORK/verinfo.txt"
      (cd "$WORK" && timeout 60 wine "$WORK/verinfo.exe" "$f" verinfo.txt >/dev/null 2>&1)
      check "$f: the version resource as Windows reads it" all \
        grep -qx 'FileDescription=Packed Demo' "$WORK/verinfo.txt" -- grep -qx 'ProductName=Packed Demo' "$WORK/verinfo.txt" -- \
        grep -qx 'ProductVersion=3.1.4 rc' "$WORK/verinfo.txt" -- grep -qx 'CompanyName=Quorin テスト' "$WORK/verinfo.txt" -- \
        grep -qx 'Fixed=3.1.4.0' "$WORK/verinfo.txt"
    done
  else
    echo "SKIP - the version reader is not built: $VERINFO"
  fi
else
  echo "SKIP - quorin-lha not built in $BIN"
fi

echo "== installer made by quorin-build: files of the same name in different folders =="
if [ -x "$BIN/quorin-build" ] && [ -f "$BIN/libunlha32.so" ]; then
  Q=$WORK/same; mkdir -p "$Q/a" "$Q/b" "$Q/c" "$Q/out"
  echo "plugin a" >"$Q/a/config.ini"; echo "plugin b" >"$Q/b/config.ini"; echo "root" >"$Q/c/config.ini"
  printf '[FILE]\r\n%s=plugins\\a\\config.ini\r\n%s=config.ini\r\n%s=plugins\\b\\config.ini\r\n[SET]\r\n$InstallTitle=Same Names\r\n' \
    "$Q/a/config.ini" "$Q/c/config.ini" "$Q/b/config.ini" >"$Q/same.qrnl"
  QUORIN_UNLHA_LIBRARY=$BIN/libunlha32.so QUORIN_SFX_STUB=$STUB \
    "$BIN/quorin-build" "$Q/same.qrnl" -o "$WORK/samename.exe" --quiet >"$WORK/samename.build" 2>&1
  check "quorin-build built the same-name installer" [ -f "$WORK/samename.exe" ]
  run samename /S /D=C:\\SameName
  check "same-name installer exit 0 (got $RC)" [ "$RC" = 0 ]
  check "first config.ini at plugins\\a" grep -qx "plugin a" "$C/SameName/plugins/a/config.ini"
  check "second config.ini at plugins\\b" grep -qx "plugin b" "$C/SameName/plugins/b/config.ini"
  check "third config.ini at the root" grep -qx "root" "$C/SameName/config.ini"
else
  echo "SKIP - quorin-build not built in $BIN"
fi

echo "== installer over an archive from another writer (jlha, level 1, -lh5-) =="
if command -v jlha >/dev/null; then
  J=$WORK/jl; mkdir -p "$J/d"
  printf '$InstallTitle=From jlha\r\n' >"$J/\$"
  seq 1 20000 | sed 's/$/ jlha/' >"$J/d/j.txt"
  touch -d @1600000000 "$J/d/j.txt"
  (cd "$J" && jlha a1o5 "$WORK/jl.lzh" '$' d/j.txt >/dev/null 2>&1)
  cat "$STUB" "$WORK/jl.lzh" >"$WORK/jl.exe"
  run jl /S /D=C:\\FromJlha
  check "jlha archive installs (exit $RC)" all [ "$RC" = 0 ] -- cmp -s "$J/d/j.txt" "$C/FromJlha/d/j.txt"
  check "DOS local time converted back" [ "$(mtime "$C/FromJlha/d/j.txt")" = 1600000000 ]
else
  echo "SKIP - jlha not installed"
fi

echo "== other readers and the installer =="
# peer TOOL PATTERN ARGS...: the tool's output on installer $PEER_EXE must show PATTERN
PEER_EXE=basic
peer() { local tool=$1 pattern=$2; shift 2
  if ! command -v "$tool" >/dev/null; then echo "SKIP - $tool not installed"; return; fi
  check "$tool $* sees the archive in $PEER_EXE.exe" grep -q "$pattern" <("$tool" "$@" "$WORK/$PEER_EXE.exe" 2>&1)
}
# lhasa and bsdtar look at the first 64 KiB only, and the stub is larger:
# they do not list an installer (the documented limit).
peer_blind() { local tool=$1 pattern=$2; shift 2
  if ! command -v "$tool" >/dev/null; then echo "SKIP - $tool not installed"; return; fi
  check "$tool $* does not reach the archive behind the stub" not grep -q "$pattern" <("$tool" "$@" "$WORK/$PEER_EXE.exe" 2>&1)
}
not() { ! "$@"; }
peer_blind lhasa 'doc/readme.txt' l
peer_blind bsdtar 'doc/readme.txt' -tf
peer 7z 'doc.readme.txt' l
peer 7z 'Everything is Ok' t
if [ -x "$BIN/quorin-lha" ]; then
  check "quorin-lha l lists the installer" grep -q 'readme.txt' <("$BIN/quorin-lha" l "$WORK/basic.exe" 2>&1)
  check "quorin-lha t tests the installer" quiet "$BIN/quorin-lha" t "$WORK/basic.exe"
fi
# The archiver's own installer: compressed members behind the real stub.
if [ -f "$WORK/packed.exe" ]; then
  PEER_EXE=packed
  peer 7z 'random.bin' l
  peer 7z 'Everything is Ok' t
fi

echo "== /SILENT without a desktop still installs =="
mk silent '[{"name":"$","text":"$InstallTitle=Silent\r\n"},{"name":"s.txt","text":"s"}]'
run silent /SILENT /D=C:\\SilentNoDesktop
check "/SILENT exit 0 (got $RC)" all [ "$RC" = 0 ] -- [ -f "$C/SilentNoDesktop/s.txt" ]

echo "== the window: OK installs, the completion message closes =="
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  start_display
  mk window '[{"name":"$","text":"$WindowTitle=Quorin window test\r\n$InstallTitle=Window test\r\n$InstallDir=C:\\WindowTest\r\n$AskRegist\r\n$ClassTitle=Register?\r\n$Class=qwt,Window test file,w.txt,Quorin.WindowTest\r\n"},{"name":"!","text":"line one\r\nline two\r\n"},{"name":"w.txt","text":"w"}]'
  (cd "$WORK" && DISPLAY=:$(cat "$WORK/display") wine "$WORK/window.exe" >/dev/null 2>&1) &
  WPID=$!
  W=$(wait_for 'Quorin window test')
  check "installer window appears" [ -n "$W" ]
  check "association question appears after OK (\$AskRegist)" press "$W" Return have '^Window test$'
  Q=$(X search --name '^Window test$' | head -1)
  press "$Q" Return gone "$Q"
  check "completion message follows" soon have '^Window test$' "$Q"
  M=$(X search --name '^Window test$' | grep -vx "$Q" | head -1)
  # centre X: "x y" of a window's centre
  centre() { X getwindowgeometry --shell "$1" | awk -F= '{v[$1]=$2} END {print v["X"] + v["WIDTH"] / 2, v["Y"] + v["HEIGHT"] / 2}'; }
  near() { awk -v a="$1" -v b="$2" 'BEGIN {split(a, p, " "); split(b, q, " "); d1 = p[1] - q[1]; d2 = p[2] - q[2]
    exit !(d1 * d1 < 1600 && d2 * d2 < 1600)}'; }
  # The window opens away from the screen's centre (400 300), where an
  # unowned message box would sit.
  check "completion message sits over the installer window (box $(centre "$M"), window $(centre "$W"))" \
    near "$(centre "$M")" "$(centre "$W")"
  [ -n "$M" ] && press "$M" Return gone "$M"
  finished "$WPID"; RC=$?
  check "window install exit 0 (got $RC)" all [ "$RC" = 0 ] -- [ -f "$C/WindowTest/w.txt" ]
  check "association registered after yes" reg_has 'HKCU\Software\Classes\.qwt' '' Quorin.WindowTest
  # An interactive uninstall asks, then says it is done; the caption is in
  # the UI language of the locale the test runs in.
  UCAP='^(アンインストール|Uninstall)$'
  (cd "$WORK" && DISPLAY=:$(cat "$WORK/display") wine 'C:\WindowTest\quorin-uninstall.exe' /UNINSTALL >/dev/null 2>&1) &
  UPID=$!
  U=$(wait_for "$UCAP")
  check "interactive uninstall asks first" [ -n "$U" ]
  [ -n "$U" ] && press "$U" Return gone "$U"
  check "interactive uninstall says it is done" soon have "$UCAP" "$U"
  M=$(X search --name "$UCAP" | grep -vx "${U:-none}" | head -1)
  [ -n "$M" ] && press "$M" Return gone "$M"
  finished "$UPID"; RC=$?
  check "interactive uninstall exit 0 (got $RC), files gone" all [ "$RC" = 0 ] -- [ ! -e "$C/WindowTest/w.txt" ]
  mk cancel '[{"name":"$","text":"$WindowTitle=Quorin cancel test\r\n$InstallDir=C:\\CancelTest\r\n"},{"name":"c.txt","text":"c"}]'
  (cd "$WORK" && DISPLAY=:$(cat "$WORK/display") wine "$WORK/cancel.exe" >/dev/null 2>&1) &
  WPID=$!
  W=$(wait_for 'Quorin cancel test')
  [ -n "$W" ] && press "$W" Escape gone "$W"
  finished "$WPID"; RC=$?
  check "Cancel in the window: exit 1, nothing installed (got $RC)" all [ "$RC" = 1 ] -- [ ! -e "$C/CancelTest" ]
  stop_display
else
  echo "SKIP - window test: Xvfb or xdotool missing"
fi

. "$HERE/wine_safety_cases.sh"

echo "== uninstall =="
run_uninst() { (cd "$WORK" && timeout 120 wine "$D/quorin-uninstall.exe" /UNINSTALL /S >/dev/null 2>&1); RC=$?; settle; }
run_uninst
check "uninstaller exit 0" [ "$RC" = 0 ]
check "installed files removed" all [ ! -e "$D/doc/readme.txt" ] -- [ ! -e "$D/bin/marker.exe" ]
check "uninstaller and folder removed" [ ! -e "$D/quorin-uninstall.exe" ]
check "shortcuts removed" [ ! -e "$PROGRAMS/Quorin Demo/Demo.lnk" ]
check "association removed" absent reg_has 'HKCU\Software\Classes\.qdm'
check "uninstall entry removed" absent reg_has 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorin.Quorin Demo'

echo "passed $PASSES, failed $FAILS"
[ "$FAILS" = 0 ]
