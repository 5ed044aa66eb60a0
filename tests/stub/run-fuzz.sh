#!/bin/sh
# Runs the installer core's fuzz target for a while (CI calls it briefly).
#
#   tests/stub/run-fuzz.sh SECONDS [BUILD_DIR]
#
# Builds the target with clang into BUILD_DIR (default ../build-stub-fuzz
# beside the repository), seeds it with installers made here — real ones
# from quorin-build when a build with the stub sits in build/debug, else a
# small PE header before archives from mklzh.py — and fails when the
# fuzzer finds a crash, a trapped write or undefined behaviour. Findings
# are left in BUILD_DIR/fuzz-findings.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${2:-$repo/../build-stub-fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORIN_FUZZ=ON -DQUORIN_BUILD_GUI=OFF -DQUORIN_BUILD_STUB=OFF >/dev/null
cmake --build "$build" --target stub_fuzz_installer >"$build/build.log" 2>&1 || {
  cat "$build/build.log"; echo "run-fuzz: the fuzz target does not build" >&2; exit 1; }

corpus=$build/stub-fuzz-corpus
findings=$build/fuzz-findings
seeds=$build/stub-fuzz-seeds
mkdir -p "$corpus" "$findings" "$seeds"
"$here/fuzz/make-seeds.sh" "$seeds" "$repo/build/debug/bin"
cp "$seeds"/* "$corpus"/
cd "$findings"
exec "$build/bin/stub_fuzz_installer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -max_len=131072 "$corpus"
