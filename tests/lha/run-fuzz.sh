#!/bin/sh
# Runs the decoders' fuzz target for a while (CI calls it briefly), seeded
# with tests/lha/fuzz/seeds and the peer archives when present.
#   tests/lha/run-fuzz.sh SECONDS [BUILD_DIR]   (scripts/lib/fuzz.sh: the contract)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/scripts/lib/fuzz.sh"
fuzz_setup lha_fuzz_reader "$@"

cp "$here"/fuzz/seeds/* "$corpus"/
peers=$repo/../shared/corpus/lha-peers
if [ -d "$peers" ]; then
  find "$peers" -type f \( -name '*.lzh' -o -name '*.exe' -o -name '*.lzs' -o -name '*.pma' -o -name 'sfx.com' -o -name 'sfx.run' \) \
    -size -64k -exec cp {} "$corpus"/ \; 2>/dev/null || true
fi
fuzz_run -timeout=10 -rss_limit_mb=1024 -max_len=65536
