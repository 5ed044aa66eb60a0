#!/bin/sh
# Builds the Debian package, unpacks it into an empty tree and checks that the
# program, its archiver, the stub and the desktop files are there and valid.
#   check-deb.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/*.deb)
dpkg-deb -x "$deb" "$work/root"
fail=0
need() {
  if [ -z "$(find "$work/root" -path "$1" | head -n 1)" ]; then
    echo "missing from the package: $1"; fail=1
  fi
}
need '*/usr/bin/quorin'
need '*/usr/bin/quorin-build'
need '*/usr/bin/quorin-lha'
need '*/libunlha32.so'
need '*/quorin-sfx.exe'
need '*/usr/share/applications/quorin.desktop'
need '*/usr/share/mime/packages/quorin-packlist.xml'
need '*/usr/share/icons/hicolor/scalable/apps/quorin.svg'
# The stub sits beside the archiver library, where the archiver looks for it.
lib=$(find "$work/root" -name libunlha32.so | head -n 1)
stub=$(find "$work/root" -name quorin-sfx.exe | head -n 1)
if [ -n "$lib" ] && [ -n "$stub" ] && [ "$(dirname "$lib")" != "$(dirname "$stub")" ] \
   && [ "$(dirname "$lib")/quorin" != "$(dirname "$stub")" ]; then
  echo "the stub ($stub) is not beside the archiver library ($lib)"; fail=1
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/quorin.desktop" || fail=1
else
  echo "SKIP: desktop-file-validate is not installed"
fi
if command -v update-mime-database >/dev/null; then
  mkdir -p "$work/mime/packages"
  cp "$work/root/usr/share/mime/packages/quorin-packlist.xml" "$work/mime/packages/"
  update-mime-database "$work/mime"
  grep -q 'application/x-quorin-packlist:\*\.qrnl' "$work/mime/globs2" || { echo "*.qrnl is not mapped to the pack list type"; fail=1; }
else
  echo "SKIP: update-mime-database is not installed"
fi
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || { echo "the package does not depend on Qt's widgets library"; fail=1; }
[ $fail -eq 0 ] && echo "package $(basename "$deb") checked"
exit $fail
