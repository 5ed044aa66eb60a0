# Sourced by every run-fuzz.sh under tests/; they all keep one contract:
#
#   run-fuzz.sh SECONDS [BUILD_DIR]
#
# SECONDS    how long the fuzzer runs.
# BUILD_DIR  the fuzz tree, shared by every fuzz target (default build/fuzz
#            in the repository); configured with the fuzz preset when it
#            holds no build yet.
# The script builds its target there, seeds BUILD_DIR/fuzz-corpus/TARGET
# (kept from run to run, so the fuzzer goes on where it stopped) and leaves
# what the fuzzer finds in BUILD_DIR/fuzz-findings/TARGET.
# Exit status: 0 nothing found; 1 a crash, a leak, undefined behaviour, a
# timeout or running out of memory (the findings are named on stderr);
# 2 a usage error, or a tree or target that does not build.
#
# A script sets `here` (its own folder) and `repo`, sources this file,
# calls fuzz_setup TARGET "$@",
# fills "$corpus", then calls fuzz_run with the target's own options.

fuzz_fail() {
  echo "run-fuzz: $*" >&2
  exit 2
}

fuzz_setup() {
  target=$1
  shift
  [ $# -ge 1 ] && [ $# -le 2 ] || fuzz_fail "usage: run-fuzz.sh SECONDS [BUILD_DIR]"
  case $1 in
    '' | *[!0-9]*) fuzz_fail "SECONDS must be a whole number, not '$1'" ;;
  esac
  seconds=$1
  build=${2:-$repo/build/fuzz}
  mkdir -p "$build" || fuzz_fail "cannot make $build"
  # Absolute: the fuzzer writes its findings from wherever it runs.
  build=$(cd "$build" && pwd)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake --preset fuzz -S "$repo" -B "$build" -DQUORIN_WERROR="${QUORIN_WERROR:-OFF}" >"$build/configure.log" 2>&1 ||
      { cat "$build/configure.log" >&2; fuzz_fail "the fuzz tree $build does not configure"; }
  fi
  grep -q '^QUORIN_FUZZ:BOOL=ON$' "$build/CMakeCache.txt" ||
    fuzz_fail "$build is not a fuzz tree (configure it with: cmake --preset fuzz -B $build)"
  cmake --build "$build" --target "$target" >"$build/build-$target.log" 2>&1 ||
    { cat "$build/build-$target.log" >&2; fuzz_fail "$target does not build"; }
  corpus=$build/fuzz-corpus/$target
  findings=$build/fuzz-findings/$target
  mkdir -p "$corpus" "$findings"
}

# fuzz_run [libFuzzer options]: runs the target over "$corpus" for
# "$seconds" and maps its ending onto the contract's exit status.
fuzz_run() {
  set +e
  "$build/bin/$target" -max_total_time="$seconds" -artifact_prefix="$findings/" \
    -print_final_stats=1 "$@" "$corpus"
  rc=$?
  set -e
  case $rc in
    0) return 0 ;;
    126 | 127) fuzz_fail "cannot run $build/bin/$target" ;;
  esac
  echo "run-fuzz: $target found a fault (exit $rc); its inputs:" >&2
  ls -t "$findings" | head -n 5 | sed "s|^|  $findings/|" >&2
  exit 1
}
