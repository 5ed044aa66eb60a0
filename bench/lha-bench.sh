#!/bin/sh
# Benchmark of the archiver against its rivals on the installer corpus.
#
#   bench/lha-bench.sh [CORPUS_DIR]
#
# CORPUS_DIR is built with shared/bench/make-corpus.sh when it does not
# exist yet (default: a temporary folder, removed afterwards). The program
# under test is $QUORIN_LHA, else a Release build of quorin-lha made in
# build/bench (the archiver alone, no Qt). Every tool runs in this same
# invocation, in $RUNS (default 5, at least 5) interleaved rounds: each
# time is the median over the rounds, and each figure against a rival is the
# median of the ratios taken within each round, with the lowest and highest
# round in brackets (see rounds.sh). Peak memory from /usr/bin/time -v.
# The one-core runs share one CPU, $BENCH_CPU (default 0): on a shared
# machine pick one that the other work leaves alone.
# Rivals that are not installed are shown as "missing".
#
# Targets: -lh7- <= 0.95 x jlha co7 size, -lh5- <= 0.96 x jlha co5 size;
# building >= 10x faster than jlha co7 with all cores; on one core, the
# corpus as one tar at >= 1.5x the bytes per second of gzip -9; -lh5- on one
# core at least as fast as jlha co5; extracting >= 1.5x faster than bsdtar -xf.
#
# The check that decodes every written member again is measured as a paired
# ratio: the same runs with QUORIN_LHA_SKIP_CHECK=1 (a switch of the test
# build, quorin-lha-testing), on the corpus (many members) and on the corpus joined into
# one file (one member: the check can only follow the writer).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=${RUNS:-5}
cpu=${BENCH_CPU:-0}
case $cpu in ''|*[!0-9]*) echo "lha-bench: BENCH_CPU must be a CPU number" >&2; exit 1 ;; esac
[ "$runs" -ge 5 ] || { echo "lha-bench: RUNS must be at least 5" >&2; exit 1; }

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-bench: $lha is not a program" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=${1:-$work/corpus}
if [ ! -d "$corpus/bin" ]; then
  sh "$repo/../shared/bench/make-corpus.sh" "$corpus" >&2
fi
corpus=$(cd "$corpus" && pwd)
cores=$(nproc)
bytes=$(cd "$corpus" && find bin include -type f -print0 | xargs -0 cat | wc -c)
(cd "$corpus" && find bin include -type f | LC_ALL=C sort | xargs cat) > "$work/one.bin"

. "$here/rounds.sh"
a=$work/a
mkdir -p "$a"
# The corpus as one file, for the one-core rate against gzip -9.
tarball=$work/corpus.tar
(cd "$corpus" && tar cf "$tarball" bin include)
add "quorin -lh7- all cores"  "$lha" "$a/q7.lzh"  "'$lha' a -jm7 '$a/q7.lzh' bin include"
add "quorin -lh7- one core"   "$lha" "$a/q7s.lzh" "QUORIN_THREADS=1 taskset -c $cpu '$lha' a -jm7 '$a/q7s.lzh' bin include"
add "jlha co7"                jlha   "$a/j7.lzh"  "jlha co7 '$a/j7.lzh' bin include"
add "jlha co7 one core"       jlha   "$a/j7s.lzh" "taskset -c $cpu jlha co7 '$a/j7s.lzh' bin include"
add "quorin -lh5- all cores"  "$lha" "$a/q5.lzh"  "'$lha' a -jm5 '$a/q5.lzh' bin include"
add "quorin -lh5- one core"   "$lha" "$a/q5s.lzh" "QUORIN_THREADS=1 taskset -c $cpu '$lha' a -jm5 '$a/q5s.lzh' bin include"
add "jlha co5"                jlha   "$a/j5.lzh"  "jlha co5 '$a/j5.lzh' bin include"
add "jlha co5 one core"       jlha   "$a/j5s.lzh" "taskset -c $cpu jlha co5 '$a/j5s.lzh' bin include"
add "quorin -lh7- no check"   "$lha" "$a/n7.lzh"  "QUORIN_LHA_SKIP_CHECK=1 '$lha_testing' a -jm7 '$a/n7.lzh' bin include"
add "quorin -lh5- no check"   "$lha" "$a/n5.lzh"  "QUORIN_LHA_SKIP_CHECK=1 '$lha_testing' a -jm5 '$a/n5.lzh' bin include"
add "quorin -lh7- one member" "$lha" "$a/m7.lzh"  "'$lha' a -jm7 -jp1 '$a/m7.lzh' '$work/one.bin'"
add "quorin -lh7- one member no check" "$lha" "$a/mn7.lzh" "QUORIN_LHA_SKIP_CHECK=1 '$lha_testing' a -jm7 -jp1 '$a/mn7.lzh' '$work/one.bin'"
add "quorin -lh7- tar one core" "$lha" "$a/t7.lzh" "cd '$work' && QUORIN_THREADS=1 taskset -c $cpu '$lha' a -jm7 '$a/t7.lzh' corpus.tar"
add "gzip -9 tar one core"    gzip   "$a/t.gz"    "taskset -c $cpu gzip -9 -c '$tarball' > '$a/t.gz'"
add "zip -9"                  zip    "$a/z.zip"   "zip -q -r -9 '$a/z.zip' bin include"
add "7z a -tzip -mx9"         7z     "$a/s.zip"   "7z a -tzip -mx9 '$a/s.zip' bin include"
add "extract quorin x"        "$lha" "$work/x1"   "'$lha' x '$a/q7.lzh' '$work/x1/'"
add "extract bsdtar -xf"      bsdtar "$work/x2"   "cd '$work/x2' && bsdtar -xf '$a/q7.lzh'"
add "extract lhasa x"         lhasa  "$work/x3"   "cd '$work/x3' && lhasa xq '$a/q7.lzh'"
add "extract quorin x one core" "$lha" "$work/x4" "QUORIN_THREADS=1 taskset -c $cpu '$lha' x '$a/q7.lzh' '$work/x4/'"

run_rounds "$runs"

if [ -f "$a/q7.lzh" ] && ! cmp -s "$a/q7.lzh" "$a/q7s.lzh"; then
  echo "lha-bench: WARNING: -lh7- archives differ between thread counts" >&2
fi
if [ -f "$a/q7.lzh" ] && ! cmp -s "$a/q7.lzh" "$a/n7.lzh"; then
  echo "lha-bench: WARNING: the check changed the -lh7- archive" >&2
fi
if [ -d "$work/x1/bin" ] && ! diff -r "$work/x1" "$corpus" >/dev/null 2>&1; then
  echo "lha-bench: WARNING: extracted files differ from the corpus" >&2
fi

size_of() { idx=$(run_index "$1"); out=$(sed -n "${idx}p" "$work/runs" | cut -d'|' -f3); [ -f "$out" ] && stat -c %s "$out"; }
j7=$(size_of "jlha co7" || true); j5=$(size_of "jlha co5" || true)

echo "corpus: $corpus ($bytes bytes), $cores cores, median of $runs interleaved rounds (lowest-highest round)"
printf '%-28s %12s %9s %-24s %9s  %s\n' "run" "bytes" "size/in" "seconds" "peak MiB" "vs rival (median of per-round ratios)"
while IFS='|' read -r name tool out cmd; do
  st=$(state "$name")
  if [ "$st" != ok ]; then printf '%-28s %12s\n' "$name" "$st"; continue; fi
  size=; [ -f "$out" ] && size=$(stat -c %s "$out")
  ratio=; [ -n "$size" ] && ratio=$(awk -v s="$size" -v b="$bytes" 'BEGIN { printf "%.4f", s / b }')
  vs=
  case "$name" in
    "quorin -lh7- all cores") vs="size $(awk -v s="$size" -v j="$j7" 'BEGIN { if (j) printf "%.4f", s / j }') x jlha co7 (<= 0.95), $(shown "$(ratio "$name" "jlha co7" 1 invert)")x faster (>= 10), check $(shown "$(ratio "$name" "quorin -lh7- no check" 1)")x (CPU $(shown "$(ratio "$name" "quorin -lh7- no check" 3)")x)" ;;
    "quorin -lh7- one core")  vs="$(shown "$(ratio "$name" "jlha co7 one core" 1 invert)")x faster than jlha co7 on one core" ;;
    "quorin -lh7- tar one core") vs="$(shown "$(ratio "$name" "gzip -9 tar one core" 1 invert)")x the bytes per second of gzip -9 (>= 1.5)" ;;
    "quorin -lh5- all cores") vs="size $(awk -v s="$size" -v j="$j5" 'BEGIN { if (j) printf "%.4f", s / j }') x jlha co5 (<= 0.96), check $(shown "$(ratio "$name" "quorin -lh5- no check" 1)")x" ;;
    # The JVM compiles and collects on other cores: unpinned it is not a one-core run.
    "quorin -lh5- one core")  vs="$(shown "$(ratio "$name" "jlha co5" 1 invert)")x the speed of jlha co5 (>= 1), $(shown "$(ratio "$name" "jlha co5 one core" 1 invert)")x jlha co5 on one core" ;;
    "quorin -lh7- one member") vs="check $(shown "$(ratio "$name" "quorin -lh7- one member no check" 1)")x the time without it (CPU $(shown "$(ratio "$name" "quorin -lh7- one member no check" 3)")x)" ;;
    "extract quorin x")       vs="$(shown "$(ratio "$name" "extract bsdtar -xf" 1 invert)")x faster than bsdtar -xf (>= 1.5)" ;;
  esac
  printf '%-28s %12s %9s %-24s %9s  %s\n' "$name" "${size:--}" "${ratio:--}" "$(shown "$(median "$name" 1 lh)")" \
    "$(median "$name" 2 | awk '{ printf "%.1f", $1 / 1024 }')" "$vs"
done < "$work/runs"
