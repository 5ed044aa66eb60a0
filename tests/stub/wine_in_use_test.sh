#!/usr/bin/env bash
# A file that another program holds open, under wine: the silent install
# fails at once (exit 2) and takes back what it wrote; in the window the
# installer names the file and asks Retry or Cancel: Cancel takes the
# install back (exit 1), Retry after the program let go finishes it.
# usage: wine_in_use_test.sh STUB HOLDER_EXE BOXTEXT_EXE     (exit 77 = skipped)
set -u
STUB=$(realpath -m "$1") HOLDER=$(realpath -m "$2") BOXTEXT=$(realpath -m "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/wine_helpers.sh"
need_wine "$STUB" "$HOLDER" "$BOXTEXT"
new_prefix inuse
cp "$HOLDER" "$WORK/holder.exe"
cp "$BOXTEXT" "$WORK/boxtext.exe"

# b.txt is there before and older than the archive's ($Flag=2 replaces it
# without asking); a.txt is new, written before b.txt.
mk inuse '[{"name":"$","text":"$WindowTitle=Quorin in-use test\r\n$InstallTitle=In use\r\n$InstallDir=C:\\InUse\r\n$Flag=2\r\n"},{"name":"a.txt","text":"new a","mtime":1700000000},{"name":"b.txt","text":"new b","mtime":1700000000}]'
fresh_target() {
  rm -rf "$C/InUse"; mkdir -p "$C/InUse"
  printf 'old b' >"$C/InUse/b.txt"; touch -d @1500000000 "$C/InUse/b.txt"
}
# hold / release: the holder opens b.txt (shared for reading only) and
# lets go again
# IN_LANG: the environment the wine programs of a case run in (its locale)
IN_LANG=(env)
hold() {
  rm -f "$WORK/release.txt" "$WORK/holding.txt"
  (cd "$WORK" && "${IN_LANG[@]}" wine "$WORK/holder.exe" 'C:\InUse\b.txt' >/dev/null 2>&1) &
  HPID=$!
  for _ in $(seq 1 100); do [ -f "$WORK/holding.txt" ] && return 0; sleep 0.2; done
  return 1
}
# holds TEXT PART: PART is in TEXT
holds() { grep -qF -- "$2" <<<"$1"; }
release() { touch "$WORK/release.txt"; wait "$HPID" 2>/dev/null; }
untouched() { [ "$(cat "$C/InUse/b.txt")" = "old b" ] && [ ! -e "$C/InUse/a.txt" ] && [ -z "$(ls -A "$C/InUse" | grep -vx b.txt)" ]; }

echo "== silent: fails at once and takes back what it wrote =="
fresh_target
check "holder has the file open" hold
(cd "$WORK" && timeout 120 wine "$WORK/inuse.exe" /S '/LOG=C:\inuse.log' >/dev/null 2>&1); RC=$?
check "silent install exit 2 (got $RC)" [ "$RC" = 2 ]
check "log names the file in use" grep -qF 'in use: C:\InUse\b.txt' "$C/inuse.log"
check "log gives it as the reason" grep -qF 'error: cannot replace C:\InUse\b.txt: in use' "$C/inuse.log"
check "held file unchanged, the new one taken back, no temporary file left ($(ls -A "$C/InUse" | tr '\n' ' '))" untouched
release
settle

if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  start_display
  # The holder starts the prefix's programs from here on: all on the screen.
  export DISPLAY=:$(cat "$WORK/display")
  CAP='^(ファイルが使用中です|File in use)$'
  # boxes: caption and text of each message box on the screen
  boxes() { (cd "$WORK" && timeout 60 wine "$WORK/boxtext.exe" boxes.txt >/dev/null 2>&1); tr -d '\r' <"$WORK/boxes.txt"; }
  # start_window: the installer in its window, OK pressed; sets WPID
  start_window() {
    (cd "$WORK" && "${IN_LANG[@]}" wine "$WORK/inuse.exe" '/LOG=C:\window.log' >/dev/null 2>&1) &
    WPID=$!
    W=$(wait_for 'Quorin in-use test')
    [ -n "$W" ] && press "$W" Return have "$CAP"
  }

  # The first case in Japanese where the locale can be made, the second in English.
  LOC=$WORK/locales; mkdir -p "$LOC"
  WANT='press Retry'
  if command -v localedef >/dev/null && localedef -i ja_JP -f UTF-8 "$LOC/ja_JP.UTF-8" >/dev/null 2>&1; then
    IN_LANG=(env -u LC_ALL -u LC_MESSAGES LOCPATH="$LOC" LANG=ja_JP.UTF-8)
    WANT='「再試行」を押してください'
  fi
  echo "== the window: the file is named, Cancel takes the install back =="
  fresh_target
  hold
  check "in-use question appears after OK" start_window
  Q=$(X search --name "$CAP" | head -1)
  TEXT=$(boxes)
  check "question names the file ($(tr '\n' ' ' <<<"$TEXT" | head -c 300))" grep -qF 'C:\InUse\b.txt' <<<"$TEXT"
  check "question says what Retry and Cancel do, in the UI language" grep -qF "$WANT" <<<"$TEXT"
  [ -n "$Q" ] && press "$Q" Escape gone "$Q"
  finished "$WPID"; RC=$?
  check "Cancel: exit 1 (got $RC)" [ "$RC" = 1 ]
  check "Cancel: held file unchanged, the new one taken back ($(ls -A "$C/InUse" | tr '\n' ' '))" untouched
  release
  settle
  IN_LANG=(env LANG=C.UTF-8)

  echo "== the window: Retry asks again while the file is held, and installs once it is free =="
  fresh_target
  hold
  check "in-use question appears after OK" start_window
  Q=$(X search --name "$CAP" | head -1)
  check "question in English" grep -qF 'is in use by another program and cannot be replaced.' <(boxes)
  [ -n "$Q" ] && press "$Q" Return gone "$Q"
  check "Retry while still held: asked again" soon have "$CAP"
  check "nothing replaced meanwhile" [ "$(cat "$C/InUse/b.txt")" = "old b" ]
  release
  Q=$(X search --name "$CAP" | head -1)
  [ -n "$Q" ] && press "$Q" Return gone "$Q"
  check "completion message follows" soon have '^In use$'
  M=$(X search --name '^In use$' | head -1)
  [ -n "$M" ] && press "$M" Return gone "$M"
  finished "$WPID"; RC=$?
  check "Retry: exit 0 (got $RC)" [ "$RC" = 0 ]
  check "Retry: both files are the new ones" all [ "$(cat "$C/InUse/b.txt")" = "new b" ] -- [ "$(cat "$C/InUse/a.txt")" = "new a" ]
  check "log tells the two questions" [ "$(grep -cF 'in use: C:\InUse\b.txt' "$C/window.log")" = 2 ]

  # That install is the one the uninstall cases take back.
  UNINST='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorin.In use'
  installed() { [ -f "$C/InUse/a.txt" ] && [ -f "$C/InUse/b.txt" ] && [ -f "$C/InUse/quorin-uninstall.exe" ] &&
    [ -f "$C/InUse/quorin-uninstall.dat" ] && reg_has "$UNINST" UninstallString; }
  UCAP='^(アンインストール|Uninstall)$'
  # start_uninstall: the uninstaller with its questions, Yes pressed; sets UPID
  start_uninstall() {
    (cd "$WORK" && "${IN_LANG[@]}" wine 'C:\InUse\quorin-uninstall.exe' /UNINSTALL >/dev/null 2>&1) &
    UPID=$!
    U=$(wait_for "$UCAP")
    [ -n "$U" ] && press "$U" Return have "$CAP"
  }

  echo "== uninstall: a file in use stops it before anything is removed =="
  # read-only too: that file refuses writing to anyone, held or not
  chmod a-w "$C/InUse/b.txt"
  hold
  (cd "$WORK" && timeout 120 wine 'C:\InUse\quorin-uninstall.exe' /UNINSTALL /S '/LOG=C:\un-silent.log' >/dev/null 2>&1); RC=$?
  check "silent uninstall exit 2 (got $RC)" [ "$RC" = 2 ]
  check "silent uninstall: log names the file and says nothing was removed" \
    all grep -qF 'in use: C:\InUse\b.txt' "$C/un-silent.log" -- grep -qF 'nothing removed' "$C/un-silent.log"
  check "silent uninstall: files, record and uninstall entry all still there" installed
  check "window uninstall: in-use question appears after Yes" start_uninstall
  TEXT=$(boxes)
  check "window uninstall: question names the file and says it cannot be removed ($(tr '\n' ' ' <<<"$TEXT" | head -c 300))" \
    all holds "$TEXT" 'C:\InUse\b.txt' -- holds "$TEXT" 'cannot be removed'
  Q=$(X search --name "$CAP" | head -1)
  [ -n "$Q" ] && press "$Q" Escape gone "$Q"
  finished "$UPID"; RC=$?
  check "window uninstall, Cancel: exit 1 (got $RC)" [ "$RC" = 1 ]
  check "window uninstall, Cancel: everything still there" installed
  check "window uninstall: in-use question appears again" start_uninstall
  release
  Q=$(X search --name "$CAP" | head -1)
  [ -n "$Q" ] && press "$Q" Return gone "$Q"
  check "window uninstall, Retry: says it is done" soon have "$UCAP" "${U:-none}"
  M=$(X search --name "$UCAP" | grep -vx "${U:-none}" | head -1)
  [ -n "$M" ] && press "$M" Return gone "$M"
  finished "$UPID"; RC=$?
  settle
  check "window uninstall, Retry: exit 0 (got $RC), folder and entry gone" \
    all [ "$RC" = 0 ] -- [ ! -e "$C/InUse" ] -- absent reg_has "$UNINST"
  stop_display
else
  echo "SKIP - window cases: Xvfb or xdotool missing"
fi

echo "passed $PASSES, failed $FAILS"
[ "$FAILS" = 0 ]
