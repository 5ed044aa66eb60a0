#!/bin/sh
# Peak memory of the archiver's compression against its budget, as the
# input grows: one file of 1 MB, 100 MB, 1 GB (the benchmark corpus joined
# and repeated) and 4 GB (low-entropy: 64 KiB of the corpus' headers
# repeated, which compresses fast), at the default budget and at a small one
# (-jb), with all cores, and with 64 threads asked for (as a big machine
# would give).
#
#   bench/lha-memory-bench.sh [CORPUS_DIR]
#
# CORPUS_DIR as for lha-bench.sh. The program is $QUORIN_LHA, else a Release
# build made in build/bench. $SIZES (MB, default "1 100 1000 4000") and
# $BUDGETS (MiB, default "256 64") change the table; $WORK names the scratch
# folder (default: a temporary one; the inputs need SIZES' sum plus about a
# third of it for the archive, checked with df first). Each cell is one run:
# peak RSS (/usr/bin/time -f %M) in MiB, its ratio to the budget (target:
# at most 1), and the wall seconds. The archive of each size must be the
# same at every budget and thread count: a difference is a warning.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
sizes=${SIZES:-1 100 1000 4000}
budgets=${BUDGETS:-256 64}

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-memory-bench: $lha is not a program" >&2; exit 1; }

if [ -n "${WORK:-}" ]; then work=$WORK; mkdir -p "$work"; else work=$(mktemp -d); trap 'rm -rf "$work"' EXIT; fi
corpus=${1:-$work/corpus}
if [ ! -d "$corpus/bin" ]; then
  sh "$repo/../shared/bench/make-corpus.sh" "$corpus" >&2
fi
need=0
for s in $sizes; do need=$((need + s + s / 3)); done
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

# run SIZE SWITCHES: "peak_MiB seconds" of `a` on in.SIZE; the archive must equal the first of that size
run() {
  rm -f "$work/o.lzh"
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak" "$lha" a -jp1 $2 "$work/o.lzh" "$work/in.$1" >/dev/null
  t1=$(date +%s%N)
  if [ -f "$work/ref.lzh" ]; then
    cmp -s "$work/o.lzh" "$work/ref.lzh" || echo "lha-memory-bench: WARNING: $1 MB with '$2' differs" >&2
  else
    mv "$work/o.lzh" "$work/ref.lzh"
  fi
  awk -v k="$(cat "$work/peak")" -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f %.1f", k / 1024, (b - a) / 1e9 }'
}

echo "$(nproc) cores; peak RSS MiB (x budget) and seconds, one run per cell"
printf '%-8s' "input"
for b in $budgets; do printf '  %-26s' "-jb$b, all cores"; done
printf '  %-26s\n' "-jb256 -jt64"
for s in $sizes; do
  make_input "$s"
  rm -f "$work/ref.lzh"
  printf '%-8s' "$s MB"
  for b in $budgets; do
    set -- $(run "$s" "-jb$b")
    printf '  %-26s' "$1 ($(awk -v p="$1" -v b="$b" 'BEGIN { printf "%.2f", p / b }')) ${2}s"
  done
  set -- $(run "$s" "-jb256 -jt64")
  printf '  %-26s\n' "$1 ($(awk -v p="$1" 'BEGIN { printf "%.2f", p / 256 }')) ${2}s"
  rm -f "$work/in.$s" "$work/ref.lzh" "$work/o.lzh"
done
