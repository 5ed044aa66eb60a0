#!/bin/sh
# Installs the build with `cmake --install` into an empty prefix, moves the
# tree elsewhere (it must not depend on where it was installed) and uses it
# as a user would, with no override in the environment:
#  - the archiver library and the stub sit together in the private plugin
#    folder, and nowhere else;
#  - `quorin-lha s` makes an installer that an independent reader (7z)
#    lists and unpacks to the same bytes;
#  - without the stub, `s` fails and names every place it looked, each
#    path whole on its own line;
#  - `quorin-build` makes an installer that installs under wine (when wine
#    is there);
#  - the English translation is in the data folder, where the programs
#    look for it relative to their own folder;
#  - the window shows the installed icon (_NET_WM_ICON, under Xvfb when
#    xvfb-run, xdotool and xprop are there).
#   check-install.sh BUILD_DIR WORK_DIR STUB_BUILT(ON|OFF)   (77: skipped)
set -u
build=$1
work=$2
if [ "${3:-ON}" != ON ]; then
  echo "SKIP: the installer stub is not built (mingw-w64 missing or QUORIN_BUILD_STUB=OFF)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
unset QUORIN_UNLHA_LIBRARY QUORIN_SFX_STUB LD_LIBRARY_PATH QT_QPA_PLATFORM
fail=0
bad() { echo "FAIL: $*"; fail=1; }
skip() { echo "SKIP: $*"; }

cmake --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
mv "$work/first" "$work/tree"
tree=$work/tree
bin=$tree/bin

lib=$(find "$tree" -name libunlha32.so)
stub=$(find "$tree" -name quorin-sfx.exe)
[ "$(echo "$lib" | grep -c .)" = 1 ] || bad "libunlha32.so installed $(echo "$lib" | grep -c .) times: $lib"
[ "$(echo "$stub" | grep -c .)" = 1 ] || bad "quorin-sfx.exe installed $(echo "$stub" | grep -c .) times: $stub"
plugins=$(dirname "$lib")
case "$plugins" in
  "$tree"/lib*/quorin) ;;
  *) bad "the archiver library is not in a quorin/ folder under the library folder: $lib" ;;
esac
[ "$(dirname "$stub")" = "$plugins" ] || bad "the stub ($stub) is not beside the archiver library ($lib)"
[ -s "$tree/share/quorin/translations/quorin_en.qm" ] || bad "quorin_en.qm is not in share/quorin/translations/"
[ "$fail" = 0 ] || exit 1

# Users' names: a blank, a leading dash, a quote, Japanese.
src=$work/src
mkdir -p "$src/sub"
printf 'read me\r\n' >"$src/read me.txt"
printf 'dash\n' >"$src/-dash.txt"
printf "quote\n" >"$src/it's.txt"
printf '日本語\n' >"$src/sub/日本語.txt"
head -c 50000 /dev/urandom >"$src/noise.bin"

out=$work/lha
mkdir -p "$out"
(cd "$src" && "$bin/quorin-lha" a "$out/setup.lzh" -- "read me.txt" -dash.txt "it's.txt" sub/日本語.txt noise.bin) \
  >"$work/a.log" 2>&1 || { cat "$work/a.log"; bad "quorin-lha a failed"; }
"$bin/quorin-lha" s "$out/setup.lzh" >"$work/s.log" 2>&1 || { cat "$work/s.log"; bad "the installed quorin-lha s failed"; }
if [ -f "$out/setup.exe" ]; then
  # The stub's version block (and the header checksum) carry the product's
  # texts in the installer; every other byte is the stub's.
  python3 -c '
import sys
stub, exe = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
block = stub.find("VS_VERSION_INFO".encode("utf-16-le")) - 6
end = block + int.from_bytes(stub[block:block + 2], "little") if block >= 0 else block
csum = int.from_bytes(stub[0x3C:0x40], "little") + 24 + 64
same = len(exe) >= len(stub) and all(a == b or block <= i < end or csum <= i < csum + 4
                                     for i, (a, b) in enumerate(zip(stub, exe)))
sys.exit(0 if same else 1)' "$stub" "$out/setup.exe" || bad "setup.exe does not start with the installed stub"
  # lhasa and bsdtar stop looking at 64 KiB, before the stub's end: 7z reads it.
  if command -v 7z >/dev/null; then
    # Names are stored in the Windows code page; 7z lists and writes them
    # as they are stored.
    jp=$(printf 'sub/日本語.txt' | iconv -f UTF-8 -t CP932)
    7z l "$out/setup.exe" >"$work/list.txt" 2>&1 || bad "7z cannot list setup.exe"
    for name in "read me.txt" -dash.txt "it's.txt" noise.bin; do
      grep -qF -- "$name" "$work/list.txt" || bad "7z does not list $name"
    done
    mkdir -p "$work/unpacked"
    7z x -y -o"$work/unpacked" "$out/setup.exe" >/dev/null 2>&1 || bad "7z cannot unpack setup.exe"
    for name in "read me.txt" -dash.txt "it's.txt" noise.bin; do
      cmp -- "$src/$name" "$work/unpacked/$name" || bad "7z unpacks other bytes for $name"
    done
    cmp "$src/sub/日本語.txt" "$work/unpacked/$jp" || bad "7z unpacks other bytes for sub/日本語.txt"
    [ "$(find "$work/unpacked" -type f | wc -l)" = 5 ] || bad "7z unpacks other members than were packed"
  else
    skip "7z is not installed: setup.exe is not read back"
  fi
fi

# Without the stub: a clear failure naming the installed place. The tree
# sits deep enough that the place is longer than a terminal's line: it
# stays whole all the same.
nostub=$work/nostub/a-folder-with-a-long-name/and-another-one-below-it
mkdir -p "$nostub"
cp -a "$tree/." "$nostub"
rm "$nostub/${plugins#"$tree"/}/quorin-sfx.exe"
cp "$out/setup.lzh" "$work/again.lzh"
if "$nostub/bin/quorin-lha" s "$work/again.lzh" >"$work/nostub.log" 2>&1; then
  bad "quorin-lha s succeeded without a stub"
fi
grep -q 'installer stub quorin-sfx.exe not found' "$work/nostub.log" || bad "no clear message without a stub: $(cat "$work/nostub.log")"
# Each place on a line of its own, whole, after the program's name.
sed -n 's/^quorin-lha: installer stub quorin-sfx.exe not found at //p' "$work/nostub.log" \
  | grep -qxF "$nostub/${plugins#"$tree"/}/quorin-sfx.exe" \
  || { cat "$work/nostub.log"; bad "the message does not name the plugin folder's stub"; }
if grep -qv '^quorin-lha: ' "$work/nostub.log"; then
  cat "$work/nostub.log"; bad "a line of the message does not start with the program's name"
fi
[ ! -e "$work/again.exe" ] || bad "a failed s left again.exe behind"

# The overrides still win over the installed files.
{ printf 'MZ'; head -c 4000 /dev/zero; } >"$work/other-stub.exe"
cp "$out/setup.lzh" "$work/other.lzh"
QUORIN_SFX_STUB=$work/other-stub.exe "$bin/quorin-lha" s "$work/other.lzh" >"$work/other.log" 2>&1 \
  || { cat "$work/other.log"; bad "quorin-lha s fails with QUORIN_SFX_STUB"; }
cmp -s -n 4002 "$work/other-stub.exe" "$work/other.exe" || bad "QUORIN_SFX_STUB is not the stub used"

# quorin-build finds the library in the plugin folder; its installer installs.
exe=$work/build/viewer_setup.exe
mkdir -p "$work/build"
cat >"$work/viewer.qrnl" <<EOF
[FILE]
$src/read me.txt=doc\\read me.txt
$src/sub/日本語.txt=doc\\日本語.txt
$src/noise.bin=bin\\noise.bin
[SET]
\$WindowTitle=テストのセットアップ
\$InstallTitle=Viewer 1.0
\$InstallDir=%ProgramFiles%\\Viewer
\$Flag=0
[TELOP]
0=hello
EOF
QUORIN_UNLHA_LIBRARY=$work/no-such-library.so "$bin/quorin-build" "$work/viewer.qrnl" -o "$exe" >"$work/build.log" 2>&1
rc=$?
[ "$rc" = 7 ] || { cat "$work/build.log"; bad "quorin-build with a missing QUORIN_UNLHA_LIBRARY exits $rc, not 7"; }
[ ! -e "$exe" ] || bad "quorin-build wrote an installer without its library"
"$bin/quorin-build" "$work/viewer.qrnl" -o "$exe" >"$work/build.log" 2>&1 \
  || { cat "$work/build.log"; bad "the installed quorin-build failed"; }
if [ ! -f "$exe" ]; then
  bad "quorin-build wrote no installer"
elif ! command -v wine >/dev/null; then
  skip "wine is not installed: the installer is not run"
else
  export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  (cd "$work/build" && timeout 120 wine "$exe" /S /D=C:\\Inst\\Viewer >"$work/wine.log" 2>&1) \
    || { cat "$work/wine.log"; bad "the installer failed under wine"; }
  timeout 60 wineserver -w || wineserver -k
  inst=$work/wine/drive_c/Inst/Viewer
  cmp "$src/read me.txt" "$inst/doc/read me.txt" || bad "installed doc/read me.txt differs"
  cmp "$src/sub/日本語.txt" "$inst/doc/日本語.txt" || bad "installed doc/日本語.txt differs"
  cmp "$src/noise.bin" "$inst/bin/noise.bin" || bad "installed bin/noise.bin differs"
  wineserver -k >/dev/null 2>&1
fi

# The window's icon is the installed one.
if command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
  cat >"$work/icon.sh" <<'EOF'
#!/bin/sh
"$1/quorin" & pid=$!
id=$(timeout 30 xdotool search --sync --onlyvisible --class quorin | head -n 1)
if [ -n "$id" ]; then xprop -id "$id" _NET_WM_ICON; else echo "no window"; fi
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
EOF
  XDG_CONFIG_HOME=$work/config timeout 90 xvfb-run -a sh "$work/icon.sh" "$bin" >"$work/icon.txt" 2>"$work/icon.err"
  grep -q '^_NET_WM_ICON(CARDINAL) = ' "$work/icon.txt" \
    || { cat "$work/icon.txt" "$work/icon.err"; bad "the window has no icon (_NET_WM_ICON)"; }
  # Moving the icon away must lose it: the icon shown is the installed one.
  mv "$tree/share/icons" "$work/icons.away"
  XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$work/none timeout 90 xvfb-run -a sh "$work/icon.sh" "$bin" >"$work/noicon.txt" 2>&1
  mv "$work/icons.away" "$tree/share/icons"
  grep -q '^_NET_WM_ICON(CARDINAL) = ' "$work/noicon.txt" && bad "an icon is shown that is not the installed one"
  grep -q 'no window' "$work/noicon.txt" && bad "the window did not open without its icon"
else
  skip "xvfb-run, xdotool or xprop is not installed: the window icon is not checked"
fi

[ "$fail" = 0 ] && echo "installed tree checked: $(cd "$tree" && find . -type f | wc -l) files"
exit "$fail"
