#!/bin/sh
# Runs the decoders' fuzz target for a while (CI calls it briefly).
#
#   tests/lha/run-fuzz.sh SECONDS [BUILD_DIR]
#
# Builds the target with clang into BUILD_DIR (default ../build-lha-fuzz
# beside the repository), seeds it with tests/lha/fuzz/seeds and the peer
# archives when present, and fails when the fuzzer finds a crash, a leak or
# undefined behaviour. Findings are left in BUILD_DIR/fuzz-findings.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=${2:-$repo/../build-lha-fuzz}
# Absolute: the fuzzer runs from inside the findings folder.
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORIN_FUZZ=ON -DQUORIN_BUILD_GUI=OFF -DQUORIN_BUILD_STUB=OFF >/dev/null
cmake --build "$build" --target lha_fuzz_reader >"$build/build.log" 2>&1 || {
  cat "$build/build.log"; echo "run-fuzz: the fuzz target does not build" >&2; exit 1; }

corpus=$build/fuzz-corpus
findings=$build/fuzz-findings
mkdir -p "$corpus" "$findings"
cp "$here"/fuzz/seeds/* "$corpus"/
peers=$repo/../shared/corpus/lha-peers
if [ -d "$peers" ]; then
  find "$peers" -type f \( -name '*.lzh' -o -name '*.exe' -o -name '*.lzs' -o -name '*.pma' -o -name 'sfx.com' -o -name 'sfx.run' \) \
    -size -64k -exec cp {} "$corpus"/ \; 2>/dev/null || true
fi
cd "$findings"
exec "$build/bin/lha_fuzz_reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
  -max_len=65536 "$corpus"
