#!/bin/sh
# Builds the Debian packages, unpacks them into an empty tree and checks that
# the program, its archiver, the stub and the desktop files are there and
# valid, each in its package: quorin-build (the builder, Qt Core only) and
# quorin (the window, which depends on it).
#   check-deb.sh BUILD_DIR WORK_DIR
set -eu
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
builder=$(ls "$work"/out/quorin-build_*.deb)
desktop=$(ls "$work"/out/quorin_*.deb)
fail=0
for deb in "$builder" "$desktop"; do dpkg-deb -x "$deb" "$work/root"; done
# What is in which package.
in_package() {
  dpkg-deb -c "$1" | grep -q -- "$2" || { echo "$(basename "$1") lacks $2"; fail=1; }
}
for f in /usr/bin/quorin-build /usr/bin/quorin-lha /libunlha32.so /quorin-sfx.exe man1/quorin-build.1.gz \
         man1/quorin-lha.1.gz ja/man1/quorin-build.1.gz ja/man1/quorin-lha.1.gz translations/quorin_en.qm \
         /usr/share/doc/quorin-build/copyright; do
  in_package "$builder" "$f"
done
for f in /usr/bin/quorin\$ quorin.desktop quorin.svg man1/quorin.1.gz ja/man1/quorin.1.gz /usr/share/doc/quorin/copyright; do
  in_package "$desktop" "$f"
done
# The builder needs Qt Core only; the window needs the builder of its version.
version=$(dpkg-deb -f "$desktop" Version)
dpkg-deb -f "$builder" Depends | grep -q 'libqt6core6' || { echo "quorin-build does not depend on Qt Core"; fail=1; }
if dpkg-deb -f "$builder" Depends | grep -Eq 'libqt6(gui|widgets|svg)'; then
  echo "quorin-build depends on more of Qt than Core: $(dpkg-deb -f "$builder" Depends)"; fail=1
fi
dpkg-deb -f "$desktop" Depends | grep -qF "quorin-build (= $version)" || { echo "quorin does not depend on quorin-build $version"; fail=1; }
deb=$desktop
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
need '*/usr/share/metainfo/*.metainfo.xml'
need '*/usr/share/doc/quorin/copyright'
need '*/usr/share/doc/quorin/changelog.gz'
for program in quorin quorin-build quorin-lha; do
  need "*/usr/share/man/man1/$program.1.gz"
done
# The archiver library is a private plugin: with the stub, in the project's
# own folder under the multiarch library folder, and in no public one.
lib=$(find "$work/root" -name 'libunlha32.so*')
stub=$(find "$work/root" -name quorin-sfx.exe)
case "$lib" in
  "$work/root"/usr/lib/*-*/quorin/libunlha32.so) ;;
  *) echo "the archiver library is not (only) in /usr/lib/<multiarch>/quorin/: $lib"; fail=1 ;;
esac
if [ -n "$lib" ] && [ "$(dirname "$lib")" != "$(dirname "$stub")" ]; then
  echo "the stub ($stub) is not beside the archiver library ($lib)"; fail=1
fi
for deb in "$builder" "$desktop"; do
  # A private library needs no ldconfig run, so no maintainer script or trigger.
  rm -rf "$work/control"
  dpkg-deb -e "$deb" "$work/control"
  for script in postinst postrm triggers; do
    [ ! -e "$work/control/$script" ] || { echo "$(basename "$deb") has a $script: $(cat "$work/control/$script")"; fail=1; }
  done
  # The changelog's newest entry is this release.
  package=$(dpkg-deb -f "$deb" Package)
  top=$(gzip -dc "$work/root/usr/share/doc/$package/changelog.gz" | head -n 1)
  case "$top" in
    "quorin ($version) "*) ;;
    *) echo "the changelog's newest entry ($top) is not version $version"; fail=1 ;;
  esac
  if command -v lintian >/dev/null; then
    # Every error and warning fails; the info tags are printed.
    lintian --fail-on error,warning --display-info "$deb" >"$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; echo "lintian finds errors or warnings in $package"; fail=1; }
    grep '^[EWI]: ' "$work/lintian.txt" | sort | uniq -c
  else
    echo "SKIP: lintian is not installed"
  fi
done
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml || fail=1
else
  echo "SKIP: appstreamcli is not installed"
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
[ $fail -eq 0 ] && echo "packages $(basename "$builder") and $(basename "$desktop") checked"
exit $fail
