#!/bin/sh
# The cost of the progress callback: the same build (the build engine, the
# real library, all cores) with the window's progress and cancel hooked up
# and without, in PAIRS pairs (default 7) whose order alternates; the
# figure is the median of the per-pair time ratios. Target: within the
# noise (the spread of the ratios) and at most 1.01.
#
#   bench/progress-bench.sh [FOLDER]
#
# FOLDER holds the files to build (default: the installer corpus made by
# shared/bench/make-corpus.sh in a temporary folder). A Release tree is
# built in build/bench-progress.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
pairs=${PAIRS:-7}
build=$repo/build/bench-progress
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target progress_bench unlha32 quorin_sfx >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=${1:-}
if [ -z "$folder" ]; then
  sh "$repo/../shared/bench/make-corpus.sh" "$work/corpus" >&2
  folder=$work/corpus
fi
mkdir "$work/out"
stub=$(find "$build" -name quorin-sfx.exe | head -n 1)
[ -n "${QUORIN_SFX_STUB:-}" ] || QUORIN_SFX_STUB=$stub
export QUORIN_SFX_STUB
QUORIN_UNLHA_LIBRARY=$build/bin/libunlha32.so "$build/bin/progress_bench" "$folder" "$work/out" "$pairs"
