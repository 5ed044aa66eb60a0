#!/bin/sh
# Rebuilds from the member cache against the first build. The benchmark
# corpus as an installer (quorin-build, the same pack list and output each
# time), in interleaved rounds; each round:
#   first   a build with an empty cache (the folder removed before it)
#   off     the same with --no-cache (what the cache costs a first build)
#   same    a rebuild, no file changed
#   one     a rebuild after one file's bytes changed
#   tenth   a rebuild after a tenth of the files changed
# and, with BIG=1, the same for a product of about 1 GB (the corpus twenty
# times over, each copy's bytes its own): first, then one file changed.
# Every build's installer is compared (cmp) with a --no-cache build of the
# same files. A figure is the median over the rounds of the ratio taken
# within each round (first / case: how many times faster the rebuild is),
# with the lowest and highest round. The cache's disk use for the corpus
# closes the table.
#
#   sh bench/cache-bench.sh [CORPUS_DIR] [BUILD_DIR]
#
# CORPUS_DIR: made by shared/bench/make-corpus.sh when it does not hold the
#   corpus yet (see installer-bench.sh); a scratch folder by default.
# BUILD_DIR: a Release build of this tree (default build/release; built
#   when it has no quorin-build).
# ROUNDS (default 5), BIG_ROUNDS (default 3), BIG (default 1).
# PIN: run every build under taskset -c PIN (for example 0,1) with
#   QUORIN_THREADS set to that many CPUs.
# MB are 10^6 bytes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
make_corpus=${MAKE_CORPUS:-/work/shared/bench/make-corpus.sh}
rounds=${ROUNDS:-5}
big_rounds=${BIG_ROUNDS:-3}
big=${BIG:-1}
pin=${PIN:-}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
corpus=${1:-$work/corpus}
build=${2:-$root/build/release}

if [ -z "$(ls -A "$corpus/bin" 2>/dev/null)" ]; then
  echo "corpus: making $corpus"
  sh "$make_corpus" "$corpus"
fi
corpus=$(cd "$corpus" && pwd)
if [ ! -x "$build/bin/quorin-build" ]; then
  echo "build: making $build"
  [ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$work/cmake.log" 2>&1 ||
    { cat "$work/cmake.log" >&2; exit 1; }
  ninja -C "$build" > "$work/ninja.log" 2>&1 || { tail -n 40 "$work/ninja.log" >&2; exit 1; }
fi
build=$(cd "$build" && pwd)
qb=$build/bin/quorin-build

run_prefix=""
if [ -n "$pin" ]; then
  command -v taskset > /dev/null || { echo "cache-bench: PIN needs taskset" >&2; exit 1; }
  cpus=$(echo "$pin" | tr ',' '\n' | awk -F- '{ n += (NF == 2 ? $2 - $1 + 1 : 1) } END { print n }')
  run_prefix="taskset -c $pin"
  QUORIN_THREADS=$cpus
  export QUORIN_THREADS
fi

# A private copy of the files, which the rounds change and put back.
sh "$here/installer/select.sh" "$corpus" > "$work/list"
mkdir -p "$work/src" "$work/out"
(cd "$corpus" && tr '\n' '\0' < "$work/list" | xargs -0 cp --parents -t "$work/src")
cp -a "$work/src" "$work/pristine"
sh "$here/installer/packlist.sh" "$work/list" "$work/src" "$work/out" bench.exe > "$work/bench.qrnl"
files=$(wc -l < "$work/list" | tr -d ' ')
bytes=$(cd "$work/src" && tr '\n' '\0' < "$work/list" | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')

# The product of about 1 GB: twenty copies, each file renamed and its bytes
# made its own by a line in front.
if [ "$big" = 1 ]; then
  : > "$work/big.list"
  for c in $(seq -w 1 20); do
    while IFS= read -r f; do
      to="big/c$c/$(dirname "$f")/c${c}_$(basename "$f")"
      mkdir -p "$work/src/$(dirname "$to")"
      { echo "copy $c of $f"; cat "$work/src/$f"; } > "$work/src/$to"
      echo "$to" >> "$work/big.list"
    done < "$work/list"
  done
  sh "$here/installer/packlist.sh" "$work/big.list" "$work/src" "$work/out" big.exe > "$work/big.qrnl"
  big_files=$(wc -l < "$work/big.list" | tr -d ' ')
  big_bytes=$(cd "$work/src" && tr '\n' '\0' < "$work/big.list" | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')
fi

# Same size, new bytes: the text of round R at the file's middle.
change() {
  size=$(stat -c %s "$1")
  printf 'changed in round %04d' "$2" | dd of="$1" bs=1 seek=$((size / 2)) conv=notrunc status=none
}
restore() { (cd "$work/pristine" && tr '\n' '\0' < "$work/list" | xargs -0 cp --parents -t "$work/src"); }

# timed NAME LIST OUTPUT [OPTIONS...]: one build, its wall seconds appended
# to $work/NAME.t; stops the benchmark when the build fails.
timed() {
  name=$1 list=$2 output=$3
  shift 3
  t0=$(date +%s%N)
  if ! $run_prefix "$qb" "$list" -o "$output" --quiet "$@" > "$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "cache-bench: the build '$name' failed" >&2
    exit 1
  fi
  t1=$(date +%s%N)
  echo "$t0 $t1" | awk '{ printf "%.4f\n", ($2 - $1) / 1e9 }' >> "$work/$name.t"
}

# same NAME A B: the two installers are byte for byte the same, else stop.
same() {
  if cmp -s "$2" "$3"; then
    echo "$1" >> "$work/cmp.ok"
  else
    echo "cache-bench: $1: the installer with the cache differs from the one without it" >&2
    exit 1
  fi
}

cache=$work/cache
echo "corpus: $files files, $bytes bytes; quorin-build: $qb ($(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?'))"
echo "machine: $(nproc) cores${pin:+, builds pinned to CPUs $pin (QUORIN_THREADS=$QUORIN_THREADS)}; rounds: $rounds"
r=0
while [ "$r" -lt "$rounds" ]; do
  r=$((r + 1))
  restore
  # The first build and the one without a cache in turn, neither always first.
  rm -rf "$cache"
  if [ $((r % 2)) = 1 ]; then
    timed first "$work/bench.qrnl" "$work/out/first.exe" --cache-dir "$cache"
    timed off "$work/bench.qrnl" "$work/out/off.exe" --no-cache
  else
    timed off "$work/bench.qrnl" "$work/out/off.exe" --no-cache
    timed first "$work/bench.qrnl" "$work/out/first.exe" --cache-dir "$cache"
  fi
  same first "$work/out/first.exe" "$work/out/off.exe"
  [ "$r" = 1 ] && du -sb "$cache" | cut -f1 > "$work/disk.bytes" && du -sk "$cache" | cut -f1 > "$work/disk.kib" &&
    find "$cache" -type f -name '????????????????????????????????????????????????????????????????' | wc -l > "$work/disk.entries"
  timed same "$work/bench.qrnl" "$work/out/same.exe" --cache-dir "$cache"
  same same "$work/out/same.exe" "$work/out/off.exe"

  change "$work/src/$(sed -n 100p "$work/list")" "$r"
  timed one "$work/bench.qrnl" "$work/out/one.exe" --cache-dir "$cache"
  "$qb" "$work/bench.qrnl" -o "$work/out/one-off.exe" --quiet --no-cache
  same one "$work/out/one.exe" "$work/out/one-off.exe"

  awk 'NR % 10 == 3' "$work/list" | while IFS= read -r f; do change "$work/src/$f" "$r"; done
  timed tenth "$work/bench.qrnl" "$work/out/tenth.exe" --cache-dir "$cache"
  "$qb" "$work/bench.qrnl" -o "$work/out/tenth-off.exe" --quiet --no-cache
  same tenth "$work/out/tenth.exe" "$work/out/tenth-off.exe"
  echo "  round $r: first $(tail -n 1 "$work/first.t") s, off $(tail -n 1 "$work/off.t") s," \
    "same $(tail -n 1 "$work/same.t") s, one $(tail -n 1 "$work/one.t") s, tenth $(tail -n 1 "$work/tenth.t") s"
done

if [ "$big" = 1 ]; then
  echo "1 GB product: $big_files files, $big_bytes bytes; rounds: $big_rounds"
  bigcache=$work/bigcache
  one_big="$work/src/$(sed -n 100p "$work/big.list")"
  cp "$one_big" "$work/big.pristine"
  r=0
  while [ "$r" -lt "$big_rounds" ]; do
    r=$((r + 1))
    cp "$work/big.pristine" "$one_big"
    rm -rf "$bigcache"
    timed bigfirst "$work/big.qrnl" "$work/out/big.exe" --cache-dir "$bigcache"
    [ "$r" = 1 ] && "$qb" "$work/big.qrnl" -o "$work/out/big-off.exe" --quiet --no-cache &&
      same bigfirst "$work/out/big.exe" "$work/out/big-off.exe"
    change "$one_big" "$r"
    timed bigone "$work/big.qrnl" "$work/out/big-one.exe" --cache-dir "$bigcache"
    if [ "$r" = 1 ]; then
      "$qb" "$work/big.qrnl" -o "$work/out/big-one-off.exe" --quiet --no-cache
      same bigone "$work/out/big-one.exe" "$work/out/big-one-off.exe"
    fi
    echo "  round $r: first $(tail -n 1 "$work/bigfirst.t") s, one $(tail -n 1 "$work/bigone.t") s"
  done
fi

# ratio A B: the median, lowest and highest over the rounds of A's time
# over B's, "MEDIAN (LOW-HIGH)".
ratio() {
  paste -d' ' "$work/$1.t" "$work/$2.t" | awk '{ r[NR] = $2 > 0 ? $1 / $2 : 0 }
    END {
      n = NR
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
      med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
      printf "%.2f (%.2f-%.2f)", med, r[1], r[n]
    }'
}
median() { sort -g "$work/$1.t" | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
checked() { grep -qx "$1" "$work/cmp.ok" && echo "same bytes" || echo "-"; }

echo
echo "| case | seconds (median) | first build / this (median of rounds) | installer with / without the cache |"
echo "|---|---:|---:|---|"
echo "| first build, empty cache | $(median first) | 1 | $(checked first) |"
echo "| first build, --no-cache | $(median off) | $(ratio first off) | (the reference) |"
echo "| rebuild, no file changed | $(median same) | $(ratio first same) | $(checked same) |"
echo "| rebuild, one file changed | $(median one) | $(ratio first one) | $(checked one) |"
echo "| rebuild, 10 % of the files changed | $(median tenth) | $(ratio first tenth) | $(checked tenth) |"
if [ "$big" = 1 ]; then
  echo "| 1 GB product, first build | $(median bigfirst) | 1 | $(checked bigfirst) |"
  echo "| 1 GB product, one file changed | $(median bigone) | $(ratio bigfirst bigone) | $(checked bigone) |"
fi
echo
awk -v b="$(cat "$work/disk.bytes")" -v k="$(cat "$work/disk.kib")" -v e="$(cat "$work/disk.entries")" -v in_bytes="$bytes" 'BEGIN {
  printf "cache for the corpus: %d entries, %.1f MB of entries (%.1f MB on disk), %.1f %% of the input\n",
    e, b / 1e6, k * 1024 / 1e6, 100 * b / in_bytes
}'
awk -v r="$(ratio first off | cut -d' ' -f1)" 'BEGIN {
  printf "first build with an empty cache against --no-cache: %.1f %% more time (goal: at most 3 %%) %s\n",
    (r - 1) * 100, (r <= 1.03 ? "met" : "NOT met")
}'
awk -v r="$(ratio first one | cut -d' ' -f1)" 'BEGIN {
  printf "one file changed: %.1f times faster than the first build (goal: at least 20) %s\n", r, (r >= 20 ? "met" : "NOT met")
}'
