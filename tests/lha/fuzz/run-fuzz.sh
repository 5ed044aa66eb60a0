#!/bin/sh
# Runs the encoder's round-trip fuzz target for a while (CI calls it
# briefly): it fails when a compressed input does not decode back to itself.
# Seeded with a few low-entropy inputs made here.
#   tests/lha/fuzz/run-fuzz.sh SECONDS [BUILD_DIR]   (scripts/lib/fuzz.sh: the contract)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
. "$repo/scripts/lib/fuzz.sh"
fuzz_setup lha_fuzz_roundtrip "$@"

# Seeds: two symbols, a word soup, runs; with small parts and a second
# segment (the first two bytes steer, see fuzz_roundtrip.cpp).
printf '\044\377abbabaabbbabababbaababbbaabaabbbbbabaaabab' > "$corpus/two-symbols"
printf '\342\250alpha beta 0123\nalpha  beta\n0123 beta alpha\n\nbeta' > "$corpus/words"
printf '\302\037aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaabbbbbbbbbbbbbbbbbbbbbbbbbb' > "$corpus/runs"
head -c 3000 "$here/fuzz_roundtrip.cpp" | sed '1s/^/\003\001/' > "$corpus/text"
fuzz_run -timeout=20 -rss_limit_mb=1024 -max_len=8192
