#!/bin/sh
# File list benchmark: a drop of 32 767 files, two load-like refills of as
# many rows and the delete of them all, with `ls -l` over the same files and
# the load as the references.
#   bench/files-bench.sh [BUILD_DIR]   (default /work/build-files)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-/work/build-files}
count=32767

ninja -C "$build" files_bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/files"
# Files of a few kinds and sizes, so types and pictures vary a little.
i=0
while [ $i -lt $count ]; do
  case $((i % 4)) in
    0) ext=txt ;; 1) ext=dll ;; 2) ext=png ;; *) ext=ini ;;
  esac
  echo "$i" > "$work/files/f$i.$ext"
  i=$((i + 1))
done

start=$(date +%s%N)
ls -l "$work/files" > /dev/null
end=$(date +%s%N)
echo "ls -l of $count files: $(( (end - start) / 1000000 )) ms"

QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bin/files_bench" "$work/files"
