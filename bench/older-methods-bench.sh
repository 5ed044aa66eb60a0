#!/bin/sh
# Decoding speed of the older methods (-lh1-, -lz5-, -lzs-), ours against
# lhasa, on the largest peer-corpus archive of each method.
#
#   bench/older-methods-bench.sh [CORPUS_DIR]
#
# The program under test is $QUORIN_LHA, else a Release quorin-lha built in
# build/bench. Each run is `t` (decode and check every CRC, write nothing),
# repeated $REPEAT times (default 20) in one timing; rounds ($RUNS, default
# 5) alternate ours and lhasa so both share the machine's slow and fast
# spells, and each keeps its best. Prints ms per decode and the ratio
# lhasa / ours (target: >= 1.0, ours at least as fast).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=${RUNS:-5}
repeat=${REPEAT:-20}
corpus=${1:-$repo/../shared/corpus/lha-peers}
[ -d "$corpus" ] || { echo "older-methods-bench: no corpus at $corpus" >&2; exit 1; }
command -v lhasa >/dev/null 2>&1 || { echo "older-methods-bench: lhasa is not installed" >&2; exit 1; }

. "$here/release_lha.sh"

# Wall time in ns of $repeat runs of a command.
timed() {
  t0=$(date +%s%N)
  i=0
  while [ $i -lt "$repeat" ]; do
    "$@" >/dev/null 2>&1 || { echo "older-methods-bench: failed: $*" >&2; exit 1; }
    i=$((i + 1))
  done
  t1=$(date +%s%N)
  echo $((t1 - t0))
}

printf '%-8s %-28s %10s %10s %8s\n' method archive "ours ms" "lhasa ms" ratio
for row in "-lh1- lengths/lh1-2m.lzh" "-lh1- lharc113/long.lzh" "-lz5- lengths/lz5-1m.lzs" \
           "-lz5- larc333/long.lzs" "-lzs- generated/lzs/long.lzs"; do
  set -- $row
  method=$1
  a=$corpus/$2
  [ -f "$a" ] || { printf '%-8s %-28s missing\n' "$method" "$2"; continue; }
  best_q=0 best_l=0
  r=0
  while [ $r -lt "$runs" ]; do
    q=$(timed "$lha" t "$a")
    l=$(timed lhasa t "$a")
    [ $best_q -eq 0 ] || [ "$q" -lt $best_q ] && best_q=$q
    [ $best_l -eq 0 ] || [ "$l" -lt $best_l ] && best_l=$l
    r=$((r + 1))
  done
  awk -v m="$method" -v a="$2" -v q="$best_q" -v l="$best_l" -v n="$repeat" \
    'BEGIN { printf "%-8s %-28s %10.3f %10.3f %7.2fx\n", m, a, q / n / 1e6, l / n / 1e6, l / q }'
done
