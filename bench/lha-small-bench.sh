#!/bin/sh
# Extraction of many small files, ours against bsdtar and lhasa.
#
#   bench/lha-small-bench.sh [COUNT]
#
# Makes COUNT (default 30000) text files of 1.5 KB in folders of 1000,
# archives them with the program under test ($QUORIN_LHA, else a Release
# quorin-lha built in build/bench), and extracts the archive with each tool
# into an empty folder under a temporary directory (TMPDIR), in $RUNS
# (default 5, at least 5) interleaved rounds. Each figure is the median of
# the per-round ratios against bsdtar, with the lowest and highest round.
#
# Targets: wall time >= 2 x faster than bsdtar -xf, CPU time (user +
# system) <= bsdtar's, peak memory under 16 MiB. The one-core run is pinned
# to $BENCH_CPU (default 0).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
count=${1:-30000}
runs=${RUNS:-5}
cpu=${BENCH_CPU:-0}
case $cpu in ''|*[!0-9]*) echo "lha-small-bench: BENCH_CPU must be a CPU number" >&2; exit 1 ;; esac
[ "$runs" -ge 5 ] || { echo "lha-small-bench: RUNS must be at least 5" >&2; exit 1; }

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-small-bench: $lha is not a program" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/src
python3 - "$corpus" "$count" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(1)
words = ("the of and to in is for on that with file data archive install folder "
         "name size time value setup program window table").split()
for i in range(count):
    d = os.path.join(root, "d%03d" % (i // 1000))
    if i % 1000 == 0:
        os.makedirs(d)
    text = []
    n = 0
    while n < 1536:
        w = rng.choice(words)
        text.append(w)
        n += len(w) + 1
    with open(os.path.join(d, "f%04d.txt" % (i % 1000)), "w") as f:
        f.write(" ".join(text)[:1536])
PY
archive=$work/small.lzh
(cd "$corpus" && "$lha" a "$archive" d* >/dev/null)
bytes=$(cd "$corpus" && find . -type f -print0 | xargs -0 cat | wc -c)

. "$here/rounds.sh"
add "extract quorin x"        "$lha"  "$work/xq" "'$lha' x '$archive' '$work/xq/'"
add "extract bsdtar -xf"      bsdtar  "$work/xb" "cd '$work/xb' && bsdtar -xf '$archive'"
add "extract lhasa x"         lhasa   "$work/xl" "cd '$work/xl' && lhasa xq '$archive'"
add "extract quorin one core" "$lha"  "$work/x1" "QUORIN_THREADS=1 taskset -c $cpu '$lha' x '$archive' '$work/x1/'"
run_rounds "$runs"

if [ -d "$work/xq/d000" ] && ! diff -r "$work/xq" "$corpus" >/dev/null 2>&1; then
  echo "lha-small-bench: WARNING: extracted files differ from the originals" >&2
fi

echo "$count files, $bytes bytes, archive $(stat -c %s "$archive") bytes, $(nproc) cores," \
     "median of $runs interleaved rounds (lowest-highest round)"
printf '%-24s %-20s %-20s %s\n' run "wall s" "CPU s" "peak MiB"
while IFS='|' read -r name tool out cmd; do
  st=$(state "$name")
  if [ "$st" != ok ]; then printf '%-24s %s\n' "$name" "$st"; continue; fi
  printf '%-24s %-20s %-20s %s\n' "$name" "$(shown "$(median "$name" 1 lh)")" "$(shown "$(median "$name" 3 lh)")" \
    "$(median "$name" 2 lh | awk '{ printf "%.1f (%.1f-%.1f)", $1 / 1024, $2 / 1024, $3 / 1024 }')"
done < "$work/runs"
echo
echo "against bsdtar -xf, per-round ratios:"
for name in "extract quorin x" "extract quorin one core" "extract lhasa x"; do
  speed=$(ratio "$name" "extract bsdtar -xf" 1 invert)
  cpu=$(ratio "$name" "extract bsdtar -xf" 3)
  mem=$(ratio "$name" "extract bsdtar -xf" 2)
  [ -n "$speed" ] || continue
  printf '%-24s %sx faster (>= 2), CPU %sx (<= 1), memory %sx\n' "$name" "$(shown "$speed")" "$(shown "$cpu")" "$(shown "$mem")"
done
echo "target: quorin x peak memory under 16 MiB"
