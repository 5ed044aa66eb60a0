#!/bin/sh
# Runs the profile-file fuzz target for a while (CI calls it briefly),
# seeded with tests/outside/fuzz/corpus and the pack lists of tests/data.
#   tests/outside/run-fuzz.sh SECONDS [BUILD_DIR]   (scripts/lib/fuzz.sh: the contract)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/scripts/lib/fuzz.sh"
fuzz_setup fuzz_profile_file "$@"

cp "$here"/fuzz/corpus/* "$here"/../data/*.qrnl "$corpus"/
export QT_QPA_PLATFORM=offscreen
fuzz_run -timeout=10 -rss_limit_mb=2048 -max_len=65536
