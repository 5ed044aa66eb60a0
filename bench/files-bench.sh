#!/bin/sh
# File list benchmark: every operation of the file list at COUNT rows
# (default 100 000), each beside `ls -l` of the same folder timed in the
# same run, and the list's memory above the empty window's.
#   bench/files-bench.sh [BUILD_DIR]
# BUILD_DIR: a configured build tree (default: the checkout's build/release,
# configured here when missing). ROUNDS (default 3) rounds of the sequence.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
count=${COUNT:-100000}
rounds=${ROUNDS:-3}
build=${1:-$repo/build/release}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_BUILD_TESTS=OFF \
    -DQUORIN_BUILD_STUB=OFF >/dev/null
fi
cmake --build "$build" --target files_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# Files of a few kinds and sizes, so types and pictures vary a little; every
# other one older than the executable the program builds against, so half
# the rows get the newer mark.
(cd "$work/files" && awk -v n="$count" 'BEGIN {
  split("txt dll png ini", ext, " ")
  for (i = 0; i < n; i++) { f = "f" i "." ext[i % 4 + 1]; print i > f; close(f) }
}' && find . -name 'f*[13579].*' -print0 | xargs -0 touch -d 2000-01-01)

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/files_bench" "$work/files" "$rounds"
