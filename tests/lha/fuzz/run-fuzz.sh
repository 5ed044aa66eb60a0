#!/bin/sh
# Runs the encoder's round-trip fuzz target for a while (CI calls it briefly).
#
#   tests/lha/fuzz/run-fuzz.sh SECONDS [BUILD_DIR]
#
# Builds the target with clang into BUILD_DIR (default ../build-lha-fuzz-rt
# beside the repository), seeds it with a few low-entropy inputs made here,
# and fails when a compressed input does not decode back to itself, or on a
# crash, a leak or undefined behaviour. Findings are left in
# BUILD_DIR/fuzz-roundtrip-findings.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
build=${2:-$repo/../build-lha-fuzz-rt}
# Absolute: the fuzzer runs from inside the findings folder.
mkdir -p "$build"
build=$(cd "$build" && pwd)

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUORIN_FUZZ=ON -DQUORIN_BUILD_GUI=OFF -DQUORIN_BUILD_STUB=OFF >/dev/null
cmake --build "$build" --target lha_fuzz_roundtrip >"$build/build.log" 2>&1 || {
  cat "$build/build.log"; echo "run-fuzz: the fuzz target does not build" >&2; exit 1; }

corpus=$build/fuzz-roundtrip-corpus
findings=$build/fuzz-roundtrip-findings
mkdir -p "$corpus" "$findings"
# Seeds: two symbols, a word soup, runs; with small parts and a second
# segment (the first two bytes steer, see fuzz_roundtrip.cpp).
printf '\044\377abbabaabbbabababbaababbbaabaabbbbbabaaabab' > "$corpus/two-symbols"
printf '\342\250alpha beta 0123\nalpha  beta\n0123 beta alpha\n\nbeta' > "$corpus/words"
printf '\302\037aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbb' > "$corpus/runs"
head -c 3000 "$here/fuzz_roundtrip.cpp" | sed '1s/^/\003\001/' > "$corpus/text"
cd "$findings"
exec "$build/bin/lha_fuzz_roundtrip" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=1024 \
  -max_len=8192 "$corpus"
