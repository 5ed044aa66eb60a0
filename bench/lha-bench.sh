#!/bin/sh
# Benchmark of the archiver against its rivals on the installer corpus.
#
#   bench/lha-bench.sh [CORPUS_DIR]
#
# CORPUS_DIR is built with shared/bench/make-corpus.sh when it does not
# exist yet (default: a temporary folder, removed afterwards). The program
# under test is $QUORIN_LHA, else a Release build of quorin-lha made in
# build/bench (the archiver alone, no Qt). Every tool runs in this same
# invocation, so the figures are comparable; each row is the best of $RUNS
# runs (default 3) for time, with peak memory from /usr/bin/time -v. Rivals
# that are not installed are shown as "missing".
#
# Targets: -lh7- <= 0.95 x jlha co7 size, -lh5- <= 0.96 x jlha co5 size;
# building >= 10x faster than jlha co7 with all cores and >= 2x on one core;
# extracting >= 1.5x faster than bsdtar -xf.
#
# The check that decodes every written member again is measured as a paired
# ratio: the same runs with QUORIN_LHA_SKIP_CHECK=1 (a switch for this
# script only), on the corpus (many members) and on the corpus joined into
# one file (one member: the check can only follow the writer).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
runs=${RUNS:-3}

lha=${QUORIN_LHA:-}
if [ -z "$lha" ]; then
  cmake -S "$repo" -B "$repo/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_GUI=OFF \
        -DQUORIN_BUILD_TESTS=OFF -DQUORIN_BUILD_STUB=OFF >/dev/null
  cmake --build "$repo/build/bench" --target quorin-lha >/dev/null
  lha=$repo/build/bench/bin/quorin-lha
fi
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

# Each run is NAME|TOOL|OUTPUT|COMMAND (a shell command run in $corpus;
# OUTPUT, an archive or a folder, is removed before each run). The runs are
# made in rounds, every run once per round, so that ours and the rivals'
# share the machine's slow and fast spells; each keeps its best wall time
# and its highest peak RSS.
list=$work/runs
: > "$list"
add() { printf '%s|%s|%s|%s\n' "$1" "$2" "$3" "$4" >> "$list"; }

a=$work/a
mkdir -p "$a"
add "quorin -lh7- all cores"  "$lha" "$a/q7.lzh"  "'$lha' a -jm7 '$a/q7.lzh' bin include"
add "quorin -lh7- one core"   "$lha" "$a/q7s.lzh" "QUORIN_THREADS=1 taskset -c 0 '$lha' a -jm7 '$a/q7s.lzh' bin include"
add "jlha co7"                jlha   "$a/j7.lzh"  "jlha co7 '$a/j7.lzh' bin include"
add "jlha co7 one core"       jlha   "$a/j7s.lzh" "taskset -c 0 jlha co7 '$a/j7s.lzh' bin include"
add "quorin -lh5- all cores"  "$lha" "$a/q5.lzh"  "'$lha' a -jm5 '$a/q5.lzh' bin include"
add "quorin -lh5- one core"   "$lha" "$a/q5s.lzh" "QUORIN_THREADS=1 taskset -c 0 '$lha' a -jm5 '$a/q5s.lzh' bin include"
add "jlha co5"                jlha   "$a/j5.lzh"  "jlha co5 '$a/j5.lzh' bin include"
add "quorin -lh7- no check"   "$lha" "$a/n7.lzh"  "QUORIN_LHA_SKIP_CHECK=1 '$lha' a -jm7 '$a/n7.lzh' bin include"
add "quorin -lh5- no check"   "$lha" "$a/n5.lzh"  "QUORIN_LHA_SKIP_CHECK=1 '$lha' a -jm5 '$a/n5.lzh' bin include"
add "quorin -lh7- one member" "$lha" "$a/m7.lzh"  "'$lha' a -jm7 -jp1 '$a/m7.lzh' '$work/one.bin'"
add "quorin -lh7- one member no check" "$lha" "$a/mn7.lzh" "QUORIN_LHA_SKIP_CHECK=1 '$lha' a -jm7 -jp1 '$a/mn7.lzh' '$work/one.bin'"
add "zip -9"                  zip    "$a/z.zip"   "zip -q -r -9 '$a/z.zip' bin include"
add "7z a -tzip -mx9"         7z     "$a/s.zip"   "7z a -tzip -mx9 '$a/s.zip' bin include"
add "extract quorin x"        "$lha" "$work/x1"   "'$lha' x '$a/q7.lzh' '$work/x1/'"
add "extract bsdtar -xf"      bsdtar "$work/x2"   "cd '$work/x2' && bsdtar -xf '$a/q7.lzh'"
add "extract lhasa x"         lhasa  "$work/x3"   "cd '$work/x3' && lhasa xq '$a/q7.lzh'"
add "extract quorin x one core" "$lha" "$work/x4" "QUORIN_THREADS=1 taskset -c 0 '$lha' x '$a/q7.lzh' '$work/x4/'"

round=0
while [ $round -lt "$runs" ]; do
  k=0
  while IFS='|' read -r name tool out cmd; do
    k=$((k + 1))
    if ! command -v "$tool" >/dev/null 2>&1; then echo missing >> "$work/t.$k"; continue; fi
    rm -rf "$out"
    case "$name" in extract*) mkdir -p "$out" ;; esac
    # Wall time from the clock in nanoseconds (time -v rounds to 10 ms,
    # a tenth of the fastest runs); peak memory from time -v.
    t0=$(date +%s%N)
    if ( cd "$corpus" && /usr/bin/time -v -o "$work/time.txt" sh -c "$cmd" >/dev/null 2>&1 ); then
      t1=$(date +%s%N)
      t=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e9 }')
      m=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
      c=$(awk -F': ' '/User time|System time/ { s += $2 } END { printf "%.3f", s }' "$work/time.txt")
      echo "$t $m $c" >> "$work/t.$k"
    else
      echo failed >> "$work/t.$k"
    fi
  done < "$list"
  round=$((round + 1))
done

results=$work/results
: > "$results"
k=0
while IFS='|' read -r name tool out cmd; do
  k=$((k + 1))
  if grep -q missing "$work/t.$k"; then echo "$name|missing|||" >> "$results"; continue; fi
  if grep -q failed "$work/t.$k"; then echo "$name|failed|||" >> "$results"; continue; fi
  best=$(awk 'NR == 1 || $1 < b { b = $1 } END { print b }' "$work/t.$k")
  mem=$(awk '$2 > m { m = $2 } END { print m + 0 }' "$work/t.$k")
  cpu=$(awk 'NR == 1 || $3 < c { c = $3 } END { print c }' "$work/t.$k")
  size=
  [ -f "$out" ] && size=$(stat -c %s "$out")
  echo "$name|$best|$mem|$size|$out|$cpu" >> "$results"
done < "$list"

if [ -f "$a/q7.lzh" ] && ! cmp -s "$a/q7.lzh" "$a/q7s.lzh"; then
  echo "lha-bench: WARNING: -lh7- archives differ between thread counts" >&2
fi
if [ -f "$a/q7.lzh" ] && ! cmp -s "$a/q7.lzh" "$a/n7.lzh"; then
  echo "lha-bench: WARNING: the check changed the -lh7- archive" >&2
fi
if [ -d "$work/x1/bin" ] && ! diff -r "$work/x1" "$corpus" >/dev/null 2>&1; then
  echo "lha-bench: WARNING: extracted files differ from the corpus" >&2
fi

field() { awk -F'|' -v n="$1" -v f="$2" '$1 == n { print $f }' "$results"; }
j7=$(field "jlha co7" 4); j5=$(field "jlha co5" 4)
t_j7=$(field "jlha co7" 2); t_j7s=$(field "jlha co7 one core" 2); t_bsd=$(field "extract bsdtar -xf" 2)
# The check's cost: wall time, and CPU time (user + system), which the
# other load on a shared machine disturbs less.
t_n7=$(field "quorin -lh7- no check" 2); t_n5=$(field "quorin -lh5- no check" 2)
t_mn7=$(field "quorin -lh7- one member no check" 2)
c_n7=$(field "quorin -lh7- no check" 6); c_n5=$(field "quorin -lh5- no check" 6)
c_mn7=$(field "quorin -lh7- one member no check" 6)

echo "corpus: $corpus ($bytes bytes), $cores cores, best of $runs interleaved rounds"
printf '%-28s %12s %9s %9s %10s  %s\n' "run" "bytes" "size/in" "seconds" "peak MB" "vs rival"
while IFS='|' read -r name secs mem size out cpu; do
  if [ "$secs" = missing ] || [ "$secs" = failed ]; then
    printf '%-28s %12s\n' "$name" "$secs"; continue
  fi
  ratio=; [ -n "$size" ] && ratio=$(awk -v s="$size" -v b="$bytes" 'BEGIN { printf "%.4f", s / b }')
  vs=
  case "$name" in
    "quorin -lh7- all cores") vs=$(awk -v s="$size" -v j="$j7" -v t="$secs" -v u="$t_j7" -v n="$t_n7" 'BEGIN { if (j) printf "size %.4f x jlha co7 (<= 0.95), %.1fx faster (>= 10)", s / j, u / t; if (n) printf ", check %.3fx", t / n }')
                              vs="$vs$(awk -v c="$cpu" -v n="$c_n7" 'BEGIN { if (n) printf " (CPU %.3fx)", c / n }')" ;;
    "quorin -lh7- one core")  vs=$(awk -v t="$secs" -v u="$t_j7s" 'BEGIN { if (u) printf "%.1fx faster than jlha co7 on one core (>= 2)", u / t }') ;;
    "quorin -lh5- all cores") vs=$(awk -v s="$size" -v j="$j5" -v t="$secs" -v u="$t_n5" 'BEGIN { if (j) printf "size %.4f x jlha co5 (<= 0.96)", s / j; if (u) printf ", check %.3fx", t / u }')
                              vs="$vs$(awk -v c="$cpu" -v n="$c_n5" 'BEGIN { if (n) printf " (CPU %.3fx)", c / n }')" ;;
    "quorin -lh7- one member") vs=$(awk -v t="$secs" -v u="$t_mn7" -v c="$cpu" -v n="$c_mn7" 'BEGIN { if (u) printf "check %.3fx the time without it (CPU %.3fx)", t / u, c / n }') ;;
    "extract quorin x")       vs=$(awk -v t="$secs" -v u="$t_bsd" 'BEGIN { if (u) printf "%.1fx faster than bsdtar -xf (>= 1.5)", u / t }') ;;
  esac
  printf '%-28s %12s %9s %9s %10s  %s\n' "$name" "${size:--}" "${ratio:--}" "$secs" "$(awk -v m="$mem" 'BEGIN { printf "%.1f", m / 1024 }')" "$vs"
done < "$results"
