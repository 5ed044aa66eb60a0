#!/bin/sh
# Peak memory of the archiver's compression against its budget, as the
# input grows and changes shape, for each method: one file of 1 MB, 100 MB,
# 1 GB (the benchmark corpus joined and repeated) and 4 GB (low-entropy:
# 64 KiB of the corpus' headers repeated, which compresses fast), and files
# of 96 and 256 MiB mixing 1 MiB blocks of two-symbol text and of noise
# (each thread then meets data that fills its match arrays and data that
# fills its token arrays), at the default budget and at a small one (-jb),
# with all cores, and with 64 threads asked for (as a big machine would
# give).
#
#   bench/lha-memory-bench.sh [CORPUS_DIR]
#
# CORPUS_DIR as for lha-bench.sh. The program is $QUORIN_LHA, else a Release
# build made in build/bench. $SIZES (MB, default "1 100 1000 4000"), $MIXED
# (MiB, default "96 256"), $METHODS (default "7 6 5") and $BUDGETS (MiB,
# default "256 64") change the table; $WORK names the scratch folder
# (default: a temporary one; the inputs need the largest input plus about a
# third of it for the archive, checked with df first). Each cell is one run:
# peak RSS (/usr/bin/time -f %M) in MiB, its ratio to the budget (target:
# at most 1), and the wall seconds. The archive of each input must be the
# same at every budget and thread count: a difference is a warning.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
sizes=${SIZES:-1 100 1000 4000}
mixed=${MIXED:-96 256}
methods=${METHODS:-7 6 5}
budgets=${BUDGETS:-256 64}

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-memory-bench: $lha is not a program" >&2; exit 1; }

if [ -n "${WORK:-}" ]; then work=$WORK; mkdir -p "$work"; else work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
corpus=${1:-$work/corpus}
if [ ! -d "$corpus/bin" ]; then
  sh "$repo/../shared/bench/make-corpus.sh" "$corpus" >&2
fi
need=0
for s in $sizes $mixed; do [ $((s + s / 3)) -gt "$need" ] && need=$((s + s / 3)); done
free=$(df -Pm "$work" | awk 'NR == 2 { print $4 }')
[ "$free" -gt "$need" ] || { echo "lha-memory-bench: $need MB needed in $work, $free MB free" >&2; exit 1; }

(cd "$corpus" && find bin include -type f | LC_ALL=C sort | xargs cat) > "$work/one.bin"
# in.N: N MB of the corpus joined and repeated (from 4 GB: low-entropy).
make_input() {
  [ -f "$work/in.$1" ] && return 0
  bytes=$(($1 * 1000000))
  src=$work/one.bin
  if [ "$1" -ge 4000 ]; then
    src=$work/low.bin
    (cd "$corpus" && find include -type f | LC_ALL=C sort | xargs cat 2>/dev/null) | head -c 65536 > "$work/block.bin"
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do cat "$work/block.bin"; done > "$src.4"
    for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do cat "$src.4"; done > "$src"   # 16 MiB
    rm -f "$src.4" "$work/block.bin"
  fi
  reps=$((bytes / $(stat -c %s "$src") + 1))
  i=0
  while [ "$i" -lt "$reps" ]; do cat "$src"; i=$((i + 1)); done 2>/dev/null | head -c "$bytes" > "$work/in.$1" || true
}

# in.mixN: N MiB, blocks of 1 MiB alternately two-symbol text (random
# bytes mapped to "a" and "b") and noise.
make_mixed() {
  [ -f "$work/in.mix$1" ] && return 0
  i=0
  while [ "$i" -lt "$1" ]; do
    if [ $((i % 2)) -eq 0 ]; then
      head -c 1048576 /dev/urandom | tr '\000-\377' '[a*128][b*128]'
    else
      head -c 1048576 /dev/urandom
    fi
    i=$((i + 1))
  done > "$work/in.mix$1"
}

# run INPUT SWITCHES: "peak_MiB seconds" of `a` on in.INPUT; the archive must equal the first of that input
run() {
  rm -f "$work/o.lzh"
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak" "$lha" a -jp1 $2 "$work/o.lzh" "$work/in.$1" >/dev/null
  t1=$(date +%s%N)
  if [ -f "$work/ref.lzh" ]; then
    cmp -s "$work/o.lzh" "$work/ref.lzh" || echo "lha-memory-bench: WARNING: $1 with '$2' differs" >&2
  else
    mv "$work/o.lzh" "$work/ref.lzh"
  fi
  awk -v k="$(cat "$work/peak")" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f %.1f", k / 1024, (b - a) / 1e9 }'
}

# row METHOD INPUT LABEL: one line of the table
row() {
  rm -f "$work/ref.lzh"
  printf '%-6s%-10s' "-lh$1-" "$3"
  for b in $budgets; do
    set -- "$1" "$2" "$3" $(run "$2" "-jm$1 -jb$b")
    printf '  %-26s' "$4 ($(awk -v p="$4" -v b="$b" 'BEGIN { printf "%.2f", p / b }')) ${5}s"
  done
  set -- "$1" "$2" "$3" $(run "$2" "-jm$1 -jb256 -jt64")
  printf '  %-26s\n' "$4 ($(awk -v p="$4" 'BEGIN { printf "%.2f", p / 256 }')) ${5}s"
  rm -f "$work/ref.lzh" "$work/o.lzh"
}

echo "$(nproc) cores; peak RSS MiB (x budget) and seconds, one run per cell"
printf '%-16s' "input"
for b in $budgets; do printf '  %-26s' "-jb$b, all cores"; done
printf '  %-26s\n' "-jb256 -jt64"
for s in $sizes; do
  make_input "$s"
  for m in $methods; do row "$m" "$s" "$s MB"; done
  rm -f "$work/in.$s"
done
for s in $mixed; do
  make_mixed "$s"
  for m in $methods; do row "$m" "mix$s" "$s MiB mix"; done
  rm -f "$work/in.mix$s"
done
