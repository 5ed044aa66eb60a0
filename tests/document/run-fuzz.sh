#!/bin/sh
# Runs the set-up reading fuzz target (the window's reading against the
# installer's) for a bounded time.
#   tests/document/run-fuzz.sh SECONDS BUILD_DIR
# BUILD_DIR is a build configured with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
# The seed corpus is copied, so the run never changes the repository; findings
# are written to BUILD_DIR/fuzz-findings.
set -eu
seconds=${1:?usage: run-fuzz.sh SECONDS BUILD_DIR}
build=${2:?usage: run-fuzz.sh SECONDS BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)

cmake --build "$build" --target fuzz_setup_reading
target=$(find "$build" -type f -name fuzz_setup_reading -perm -u+x | head -n 1)
if [ -z "$target" ]; then
    echo "fuzz_setup_reading not built: configure $build with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-findings"
cp "$here"/fuzz/corpus/* "$work/corpus/"

export QT_QPA_PLATFORM=offscreen
"$target" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=4096 -artifact_prefix="$build/fuzz-findings/" -print_final_stats=1
