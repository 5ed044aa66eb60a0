#!/bin/sh
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh            the debug build and its tests
#   scripts/test.sh --all      also the sanitizer build and the fuzz runs (CI)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$top/scripts/install-deps.sh"

cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$top/build/debug" -j "$jobs"
(cd "$top/build/debug" && ctest --output-on-failure -j "$jobs" --timeout 900)

if [ "${1:-}" = "--all" ]; then
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake --preset asan-ubsan -S "$top" >/dev/null
  cmake --build "$top/build/asan" -j "$jobs"
  (cd "$top/build/asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 900 -LE slow)
  echo "== fuzzing =="
  cmake -S "$top" -B "$top/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORIN_FUZZ=ON \
    -DQUORIN_BUILD_STUB=OFF >/dev/null
  # Each script builds its own target in the fuzz build and runs it briefly.
  for f in "$top"/tests/*/run-fuzz.sh "$top"/tests/*/*/run-fuzz.sh; do
    if [ -x "$f" ]; then "$f" 60 "$top/build/fuzz"; fi
  done
fi
