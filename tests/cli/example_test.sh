#!/usr/bin/env bash
# The example product, as a newcomer and a CI job use it: the CI job's build
# step (taken from examples/ci/quorin-example.yml) run on a copy of examples/
# in another folder, the installer read back by an independent LHA reader,
# the same bytes from a second copy, and, when wine and the stub are there,
# a silent install checked for its files, Start-menu entries and association.
# usage: example_test.sh SOURCE_DIR BUILD_DIR     (exit 77 = skipped)
set -u
SRC=$(realpath -m "$1") BUILD=$(realpath -m "$2")
skip() { echo "SKIP: $*"; exit 77; }
[ -x "$BUILD/bin/quorin-build" ] || skip "quorin-build not built"
[ -f "$BUILD/examples/viewer/bin/viewer.exe" ] || skip "the example's program is not built (mingw-w64 missing?)"
[ -f "$BUILD/bin/quorin-sfx.exe" ] || skip "the installer stub is not built (mingw-w64 missing?)"

WORK=$(mktemp -d /tmp/quorin-example-test.XXXXXX)
trap 'command -v wineserver >/dev/null && WINEPREFIX=$WORK/prefix wineserver -k >/dev/null 2>&1; rm -rf "$WORK"' EXIT
FAILS=0 PASSES=0
pass() { PASSES=$((PASSES + 1)); echo "ok   - $*"; }
fail() { FAILS=$((FAILS + 1)); echo "FAIL - $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
absent_cmp() { ! cmp -s "$1" "$2"; }

# The CI job's step, with this build tree in place of build/release.
STEP=$(grep -o 'examples/ci/build-installer.sh build/release [^ ]*' "$SRC/examples/ci/quorin-example.yml")
check "the CI job builds the example with build-installer.sh" [ -n "$STEP" ]
OUT_REL=${STEP##* }
# The job shown in src/cli/README.md is the job in examples/ci/.
check "src/cli/README.md shows the CI job as it is" python3 -c '
import sys
job = open(sys.argv[1], encoding="utf-8").read()
sys.exit(job not in open(sys.argv[2], encoding="utf-8").read())' "$SRC/examples/ci/quorin-example.yml" "$SRC/src/cli/README.md"
# The staged example in the build tree opens with every row present: each
# FILE key, relative to the pack list, names a file there.
STAGE=$BUILD/examples/viewer
absent=$(sed -n '/^\[FILE\]/,/^\[/p' "$STAGE/viewer.qrnl" | tr -d '\r' | grep '=' | cut -d= -f1 |
  while IFS= read -r key; do [ -f "$STAGE/$key" ] || echo "$key"; done)
check "the build tree's example has every row's file (missing: $absent)" [ -z "$absent" ]
check "the build wrote nothing into the source tree" [ ! -e "$SRC/examples/viewer/bin" ]

# The job keeps the member cache where its build step puts it.
check "the CI job saves and restores the member cache" \
  python3 -c '
import re, sys
job = open(sys.argv[1], encoding="utf-8").read()
cache = re.search(r"uses: actions/cache@\S+\s+with:\s+path: (\S+)", job)
sys.exit(not (cache and cache.group(1) == ".cache/quorin" and "XDG_CACHE_HOME=\"$PWD/.cache\"" in job))' \
  "$SRC/examples/ci/quorin-example.yml"

# Two checkouts made at different times: the same installer. The second
# runs with the first one's member cache, restored elsewhere as a CI cache
# step restores it on another machine.
export SOURCE_DATE_EPOCH=1700000000
entries() { find "$1" -type f -name '????????????????????????????????????????????????????????????????' | wc -l; }
for copy in one two; do
  mkdir -p "$WORK/$copy"
  cp -r "$SRC/examples" "$WORK/$copy/"
  [ "$copy" = two ] && find "$WORK/two/examples" -type f -exec touch -d '2030-01-01' {} +
  [ "$copy" = two ] && cp -r "$WORK/cache-one" "$WORK/cache-two" && kept=$(entries "$WORK/cache-two")
  before=$(cd "$WORK/$copy/examples" && find . -printf '%p %s %T@\n' | sort)
  (cd "$WORK/$copy" && XDG_CACHE_HOME=$WORK/cache-$copy ${STEP/build\/release/$BUILD}) >"$WORK/$copy.log" 2>&1
  check "copy $copy: build step exits 0 ($(tr '\n' ' ' <"$WORK/$copy.log"))" [ $? = 0 ]
  after=$(cd "$WORK/$copy/examples" && find . -printf '%p %s %T@\n' | sort)
  check "copy $copy: nothing written into the checkout" [ "$before" = "$after" ]
done

# Without SOURCE_DATE_EPOCH and with git refusing the checkout (here: no
# repository at all), the step says so and stops instead of guessing a time.
(unset SOURCE_DATE_EPOCH; cd "$WORK/one" && ${STEP/build\/release/$BUILD}) >"$WORK/nogit.log" 2>&1
check "git refusing the checkout stops the step" [ $? != 0 ]
check "and says why ($(tr '\n' ' ' <"$WORK/nogit.log"))" grep -q "SOURCE_DATE_EPOCH" "$WORK/nogit.log"
EXE=$WORK/one/$OUT_REL
check "installer written where the CI job asks" [ -s "$EXE" ]
check "two copies in other folders give the same installer" cmp -s "$EXE" "$WORK/two/$OUT_REL"
check "the first copy filled the member cache ($kept entries)" [ "$kept" -gt 3 ]
check "the restored cache served the second copy: nothing compressed anew" [ "$(entries "$WORK/cache-two")" = "$kept" ]

# Members as 7z lists them: every row of the pack list, none missing
# (lhasa and bsdtar stop looking at 64 KiB, before the stub's end).
if command -v 7z >/dev/null; then
  7z l "$EXE" >"$WORK/list.txt" 2>&1
  for m in viewer.exe readme.txt doc/manual/usage.txt doc/samples/welcome.vwd; do
    check "7z lists $m" grep -qF -- "$m" "$WORK/list.txt"
  done
  # 7z shows the CP932 name's bytes; the wine install below checks it.
  check "7z lists five files and the two control files" grep -qE ' 7 files( |,|$)' "$WORK/list.txt"
else
  echo "SKIP: 7z is not installed: the member list is not read back"
fi

# A changed source file gives a different installer: the build reads the
# files where the pack list says, not a stale copy.
printf 'changed\r\n' >"$WORK/two/examples/viewer/readme.txt"
(cd "$WORK/two" && ${STEP/build\/release/$BUILD}) >/dev/null 2>&1
check "a changed readme changes the installer" absent_cmp "$EXE" "$WORK/two/$OUT_REL"

if command -v wine >/dev/null; then
  export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  wineboot -i >/dev/null 2>&1
  wineserver -w
  C=$WINEPREFIX/drive_c
  cp "$EXE" "$WORK/setup.exe"
  (cd "$WORK" && timeout 120 wine "$WORK/setup.exe" /S /D=C:\\Viewer >"$WORK/setup.out" 2>/dev/null)
  RC=$?
  timeout 120 wineserver -w || wineserver -k
  D=$C/Viewer
  PROGRAMS=$(find "$C/users" -type d -path '*Start Menu/Programs' | head -1)
  check "silent install exits 0 (got $RC)" [ "$RC" = 0 ]
  check "program installed unchanged" cmp -s "$BUILD/examples/viewer/bin/viewer.exe" "$D/viewer.exe"
  check "Japanese-named file installed" cmp -s "$SRC/examples/viewer/説明書.txt" "$D/説明書.txt"
  check "nested file at its extraction path" cmp -s "$SRC/examples/viewer/docs/manual/usage.txt" "$D/doc/manual/usage.txt"
  check "sample document installed" [ -f "$D/doc/samples/welcome.vwd" ]
  check "Start-menu entry for the program" [ -f "$PROGRAMS/Quorin Viewer/Quorin Viewer.lnk" ]
  check "Start-menu entry in a sub menu" [ -f "$PROGRAMS/Quorin Viewer/ドキュメント/使い方.lnk" ]
  reg=$(wine reg query 'HKCU\Software\Classes\.vwd' 2>/dev/null | tr -d '\r')
  check "association registered for .vwd" grep -qF QuorinViewer.Document <<<"$reg"
else
  echo "SKIP: wine is not installed: the example is not installed"
fi

echo "$PASSES passed, $FAILS failed"
[ "$FAILS" = 0 ]
