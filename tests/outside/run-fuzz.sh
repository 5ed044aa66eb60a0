#!/bin/sh
# Runs the profile-file fuzz target for a bounded time.
#   tests/outside/run-fuzz.sh SECONDS BUILD_DIR
# BUILD_DIR is a build configured with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++;
# findings are written to BUILD_DIR/fuzz-findings.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../run-libfuzzer.sh" fuzz_profile_file "${1:?usage: run-fuzz.sh SECONDS BUILD_DIR}" \
    "${2:?usage: run-fuzz.sh SECONDS BUILD_DIR}" 65536 "$here/fuzz/corpus" "$here"/../data/*.qrnl
