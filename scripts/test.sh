#!/bin/sh
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh            the debug build and its tests
#   scripts/test.sh --all      also the sanitizer build and the fuzz runs (CI)
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
"$top/scripts/install-deps.sh"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Counts of a ctest run from its closing lines: "N tests failed out of M".
counts() {
  sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n 1
}

cmake -S "$top" -B "$top/build/debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$top/build/debug" -j "$jobs"
status=0
(cd "$top/build/debug" && ctest --output-on-failure -j "$jobs" --timeout 900) | tee "$logs/debug.log" || status=1
[ "$(counts "$logs/debug.log" | cut -d' ' -f1)" = 0 ] || status=1

if [ "${1:-}" = "--all" ]; then
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer =="
  cmake --preset asan-ubsan -S "$top" >/dev/null
  cmake --build "$top/build/asan" -j "$jobs"
  (cd "$top/build/asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$jobs" --timeout 900 -LE slow) | tee "$logs/asan.log" || status=1
  [ "$(counts "$logs/asan.log" | cut -d' ' -f1)" = 0 ] || status=1
  echo "== fuzzing =="
  # Each script builds its own target in a fuzz build of its own and runs it
  # briefly.
  for f in "$top"/tests/*/run-fuzz.sh "$top"/tests/*/*/run-fuzz.sh; do
    [ -x "$f" ] || continue
    dir="$top/build/fuzz-$(basename "$(dirname "$f")")"
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DQUORIN_FUZZ=ON \
      -DQUORIN_BUILD_STUB=OFF >/dev/null
    "$f" 60 "$dir" || status=1
  done
fi

failed=0
total=0
for log in "$logs"/*.log; do
  set -- $(counts "$log")
  failed=$((failed + ${1:-0}))
  total=$((total + ${2:-0}))
done
echo "ctest: $((total - failed)) passed, $failed failed"
exit $status
