#!/bin/sh
# Runs the installer core's fuzz target for a while (CI calls it briefly),
# seeded with installers made here: real ones from quorin-build when a
# build with the stub sits in build/debug, else a small PE header before
# archives from mklzh.py.
#   tests/stub/run-fuzz.sh SECONDS [BUILD_DIR]   (scripts/lib/fuzz.sh: the contract)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
. "$repo/scripts/lib/fuzz.sh"
fuzz_setup stub_fuzz_installer "$@"

seeds=$build/fuzz-seeds/$target
mkdir -p "$seeds"
"$here/fuzz/make-seeds.sh" "$seeds" "$repo/build/debug/bin"
cp "$seeds"/* "$corpus"/
fuzz_run -timeout=10 -rss_limit_mb=1024 -max_len=131072
