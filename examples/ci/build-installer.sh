#!/bin/sh
# Builds the example's installer with a built Quorin tree; the CI job below
# and the project's own test run exactly this.
#   examples/ci/build-installer.sh BUILD_DIR OUTPUT.exe
set -eu
[ $# = 2 ] || { echo "usage: $0 BUILD_DIR OUTPUT.exe" >&2; exit 2; }
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$(dirname "$2")"
out=$(realpath -m "$2")
# Fixed control-file times: the same checkout gives the same installer.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct 2>/dev/null || echo 315964800)}
export SOURCE_DATE_EPOCH
# Run from elsewhere on purpose: the pack list's relative paths count from
# its own folder, not from the current one.
cd /
exec "$build/bin/quorin-build" "$top/examples/viewer/viewer.qrnl" -o "$out" --quiet
