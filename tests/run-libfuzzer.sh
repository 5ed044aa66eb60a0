#!/bin/sh
# Runs one libFuzzer target of a fuzz build for a bounded time, the common
# body of the run-fuzz.sh scripts beside the targets' tests.
#   tests/run-libfuzzer.sh TARGET SECONDS BUILD_DIR MAX_LEN SEED...
# BUILD_DIR is a build configured with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
# The seeds (files or folders) are copied, so the run never changes the
# repository; findings are written to BUILD_DIR/fuzz-findings.
set -eu
name=${1:?usage: run-libfuzzer.sh TARGET SECONDS BUILD_DIR MAX_LEN SEED...}
seconds=${2:?}
build=${3:?}
max_len=${4:?}
shift 4

cmake --build "$build" --target "$name"
target=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
if [ -z "$target" ]; then
    echo "$name not built: configure $build with -DQUORIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$build/fuzz-findings"
for seed in "$@"; do
    if [ -d "$seed" ]; then cp "$seed"/* "$work/corpus/"; else cp "$seed" "$work/corpus/"; fi
done

export QT_QPA_PLATFORM=offscreen
"$target" "$work/corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$max_len" -artifact_prefix="$build/fuzz-findings/" -print_final_stats=1
