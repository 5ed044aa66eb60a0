#!/bin/sh
# Builds the example's installer with a built Quorin tree; the CI job below
# and the project's own test run exactly this.
#   examples/ci/build-installer.sh BUILD_DIR OUTPUT.exe
# The pack list is the checkout's own; the example's program comes from the
# build tree (BUILD_DIR/examples/viewer/bin/), where the build put it, so
# nothing is written into the checkout.
set -eu
[ $# = 2 ] || { echo "usage: $0 BUILD_DIR OUTPUT.exe" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$(dirname "$2")"
out=$(realpath -m "$2")
# Fixed file times: the same commit gives the same installer from any
# checkout. The last commit's time, unless the caller set one; when git
# cannot tell it, stop rather than build with some other time.
if [ -z "${SOURCE_DATE_EPOCH+set}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>&1); then
    echo "$0: git cannot tell the last commit's time of $top:" >&2
    echo "$SOURCE_DATE_EPOCH" >&2
    echo "$0: mark the checkout safe (git config --global --add safe.directory \"$top\")" \
      "or set SOURCE_DATE_EPOCH" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
# Run from elsewhere on purpose: the pack list's relative paths count from
# its own folder, not from the current one.
cd /
exec "$build/bin/quorin-build" "$top/examples/viewer/viewer.qrnl" -o "$out" --quiet \
  --map "bin=$build/examples/viewer/bin"
