#!/bin/sh
# Runs the set-up reading fuzz target (the window's reading of a pack list's
# set-up against the installer's reading of the "$" built from it) for a
# while (CI calls it briefly), seeded with tests/document/fuzz/corpus.
#   tests/document/run-fuzz.sh SECONDS [BUILD_DIR]   (scripts/lib/fuzz.sh: the contract)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/scripts/lib/fuzz.sh"
fuzz_setup fuzz_setup_reading "$@"

cp "$here"/fuzz/corpus/* "$corpus"/
fuzz_run -timeout=10 -rss_limit_mb=2048 -max_len=4096
