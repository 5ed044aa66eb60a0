#!/bin/sh
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh            the debug build and its tests
#   scripts/test.sh --all      also the sanitizer builds (AddressSanitizer with
#                              UndefinedBehaviorSanitizer; ThreadSanitizer over
#                              the archiver's threaded tests) and the fuzz runs (CI)
# QUORIN_WERROR=ON (CI sets it) makes every compiler warning an error.
# QUORIN_FUZZ_SECONDS (default 60) is how long each fuzz target runs.
# The builds and test runs are the presets of CMakePresets.json. Each phase
# prints the time it took at its end, and the run ends with all of them.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"   # where cmake and ctest find the presets
jobs=$(nproc 2>/dev/null || echo 2)
werror=-DQUORIN_WERROR=${QUORIN_WERROR:-OFF}
fuzz_seconds=${QUORIN_FUZZ_SECONDS:-60}

logs=$(mktemp -d)
status=0
times=
started=$(date +%s)
phase=
phase_started=

phase() {
  phase=$1
  phase_started=$(date +%s)
  echo "== $phase =="
}
phase_done() {
  took=$(($(date +%s) - phase_started))
  line=$(printf '%-22s %4d:%02d' "$phase" $((took / 60)) $((took % 60)))
  echo "== $line =="
  times="$times$line
"
  phase=
}
# Runs at every exit, a failed build's included: the phases that ran, with
# their times.
finish() {
  rc=$?
  [ -n "$phase" ] && phase_done
  took=$(($(date +%s) - started))
  echo "== phase times (m:ss) =="
  printf '%s' "$times"
  printf '%-22s %4d:%02d\n' total $((took / 60)) $((took % 60))
  rm -rf "$logs"
  exit $rc
}
trap finish EXIT

# Counts of a ctest run from its closing lines: "N tests failed out of M".
counts() {
  sed -n 's/.*tests passed, \([0-9]*\) tests failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -n 1
}
# ctest with a test preset, its output kept for the counts; a run that
# failed or printed no counts fails the whole run.
run_tests() {
  preset=$1
  (ctest --preset "$preset" -j "$jobs" || echo "ctest --preset $preset exited $?") | tee "$logs/tests-$preset.log"
  [ "$(counts "$logs/tests-$preset.log" | cut -d' ' -f1)" = 0 ] || status=1
}
# Configures and builds a preset's tree.
build() {
  cmake --preset "$1" "$werror" >"$logs/configure-$1.log" || { cat "$logs/configure-$1.log"; exit 1; }
  cmake --build --preset "$1" -j "$jobs"
}

phase "packages"
"$top/scripts/install-deps.sh"
phase_done

phase "debug build"
build debug
phase_done
phase "debug tests"
"$top/scripts/check-test-names.py" build/debug || status=1
run_tests debug
phase_done

if [ "${1:-}" = "--all" ]; then
  phase "asan-ubsan build"
  build asan-ubsan
  phase_done
  phase "asan-ubsan tests"
  "$top/scripts/check-test-names.py" build/asan || status=1
  run_tests asan-ubsan
  phase_done

  phase "tsan build"
  build tsan
  phase_done
  phase "tsan tests"
  run_tests tsan
  phase_done

  phase "fuzz build"
  build fuzz
  phase_done
  # Every run-fuzz.sh (scripts/lib/fuzz.sh: their contract) over the one
  # fuzz tree, as many at once as there are cores.
  phase "fuzz runs"
  set -- "$top"/tests/*/run-fuzz.sh "$top"/tests/*/*/run-fuzz.sh
  while [ $# -gt 0 ]; do
    batch=
    n=0
    while [ $# -gt 0 ] && [ $n -lt "$jobs" ]; do
      f=$1
      shift
      [ -x "$f" ] || continue
      name=fuzz-$(dirname "${f#"$top"/tests/}" | tr / -)
      (QUORIN_WERROR=${QUORIN_WERROR:-OFF} "$f" "$fuzz_seconds" "$top/build/fuzz" >"$logs/$name" 2>&1
       echo $? >"$logs/$name.rc") &
      batch="$batch $name"
      n=$((n + 1))
    done
    wait
    for name in $batch; do
      rc=$(cat "$logs/$name.rc")
      if [ "$rc" = 0 ]; then
        echo "$name: nothing found ($(grep -m1 'stat::number_of_executed_units' "$logs/$name" | sed 's/.*: *//') runs)"
      else
        tail -n 60 "$logs/$name"
        echo "$name: FAILED (exit $rc)"
        status=1
      fi
    done
  done
  phase_done
fi

failed=0
total=0
for log in "$logs"/tests-*.log; do
  [ -f "$log" ] || continue
  set -- $(counts "$log")
  failed=$((failed + ${1:-0}))
  total=$((total + ${2:-0}))
done
echo "ctest: $((total - failed)) passed, $failed failed"
exit $status
