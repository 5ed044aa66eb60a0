#!/bin/sh
# Runs the set-up reading fuzz target (the window's reading against the
# installer's) for a bounded time.
#   tests/document/run-fuzz.sh SECONDS BUILD_DIR
# BUILD_DIR is a build configured with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++;
# findings are written to BUILD_DIR/fuzz-findings.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exec "$here/../run-libfuzzer.sh" fuzz_setup_reading "${1:?usage: run-fuzz.sh SECONDS BUILD_DIR}" \
    "${2:?usage: run-fuzz.sh SECONDS BUILD_DIR}" 4096 "$here/fuzz/corpus"
