#!/bin/sh
# Installer benchmark: builds an installer of the shared benchmark corpus with
# quorin-build (all cores, then QUORIN_THREADS=1) and, for the same files at
# the same relative paths, with Debian's makensis (SetCompressor zlib and
# SetCompressor /SOLID lzma). Prints a markdown table of installer size, wall
# time and peak memory, with our size and speed against each NSIS build.
#
#   sh bench/installer-bench.sh [CORPUS_DIR] [BUILD_DIR]
#
# CORPUS_DIR: made by shared/bench/make-corpus.sh when it does not hold the
#   corpus yet, reused when it does; without it, a scratch folder that is
#   removed at the end (pass '' to use one and still name BUILD_DIR).
# BUILD_DIR: a CMake/Ninja build of this tree (default build/release in the
#   tree); configured and built when it has no quorin-build.
# REPEAT (environment, default 3): runs per tool; the table shows the median
#   wall time and the highest peak memory of the runs.
#
# Only the files whose base names are unique (without regard to ASCII case)
# go in: the archiver stores each file under its bare name first, so two
# files of one name cannot share an installer. Each installer is unpacked by
# 7-Zip afterwards and compared with the corpus, file by file.
# MB are 10^6 bytes.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
helpers=$here/installer
make_corpus=${MAKE_CORPUS:-/work/shared/bench/make-corpus.sh}
repeat=${REPEAT:-3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

corpus=${1:-$work/corpus}
build=${2:-$root/build/release}

for tool in makensis 7z /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "installer-bench: $tool is missing" >&2; exit 1; }
done

# --- inputs -----------------------------------------------------------------
if [ -n "$(ls -A "$corpus/bin" 2>/dev/null)" ] && [ -n "$(ls -A "$corpus/include" 2>/dev/null)" ]; then
  if (cd "$corpus" && find bin include -type f | LC_ALL=C sort | xargs sha256sum) |
      cmp -s - "$(dirname "$make_corpus")/corpus.sha256"; then
    echo "corpus: $corpus (reused, bytes as expected)"
  else
    echo "corpus: $corpus (reused; WARNING: differs from corpus.sha256, figures are not comparable)"
  fi
else
  echo "corpus: making $corpus"
  sh "$make_corpus" "$corpus"
fi
corpus=$(cd "$corpus" && pwd)

if [ ! -x "$build/bin/quorin-build" ]; then
  echo "build: making $build"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release > "$work/cmake.log" 2>&1 ||
      { cat "$work/cmake.log" >&2; exit 1; }
  fi
  ninja -C "$build" > "$work/ninja.log" 2>&1 || { tail -n 40 "$work/ninja.log" >&2; exit 1; }
fi
for f in quorin-build libunlha32.so quorin-sfx.exe; do
  [ -e "$build/bin/$f" ] || { echo "installer-bench: $build/bin/$f is missing" >&2; exit 1; }
done
build=$(cd "$build" && pwd)

sh "$helpers/select.sh" "$corpus" > "$work/list"
files=$(wc -l < "$work/list" | tr -d ' ')
all_files=$(cd "$corpus" && find bin include -type f | wc -l | tr -d ' ')
bytes=$(cd "$corpus" && tr '\n' '\0' < "$work/list" | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')
all_bytes=$(cd "$corpus" && find bin include -type f -print0 | xargs -0 stat -c %s | awk '{ s += $1 } END { print s }')
input_mb=$(awk -v b="$bytes" 'BEGIN { printf "%.1f", b / 1e6 }')

mkdir "$work/out"
sh "$helpers/packlist.sh" "$work/list" "$corpus" "$work/out" bench.exe > "$work/bench.qrnl"
sh "$helpers/nsis-script.sh" "$work/list" "$corpus" "$work/out/nsis-zlib.exe" zlib > "$work/zlib.nsi"
sh "$helpers/nsis-script.sh" "$work/list" "$corpus" "$work/out/nsis-lzma.exe" '/SOLID lzma' > "$work/lzma.nsi"

cores=$(nproc)
echo "files: $files of $all_files ($bytes of $all_bytes bytes) have unique base names"
echo "quorin-build: $build/bin/quorin-build, built $(date -r "$build/bin/libunlha32.so" '+%F %T'); tree now at $(
  git -C "$root" rev-parse --short HEAD 2>/dev/null || echo '?')$(
  [ -n "$(git -C "$root" status --porcelain -- lha src stub 2>/dev/null)" ] && echo ', uncommitted changes in lha/src/stub')"
echo "makensis: $(makensis -VERSION)"
echo "machine: $cores cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
echo "runs per tool: $repeat (median wall time, highest peak RSS)"

# Every tool reads the same files from the page cache.
tr '\n' '\0' < "$work/list" | (cd "$corpus" && xargs -0 cat) > /dev/null

# --- runs -------------------------------------------------------------------
# measure NAME OUTPUT COMMAND...: runs COMMAND $repeat times; leaves
# NAME.seconds, NAME.rss_kb and NAME.bytes in $work.
measure() {
  name=$1 output=$2
  shift 2
  : > "$work/$name.times"
  : > "$work/$name.rss"
  i=0
  while [ "$i" -lt "$repeat" ]; do
    rm -f "$output"
    start=$(date +%s%N)
    if ! /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/$name.log" 2>&1; then
      cat "$work/$name.log" >&2
      echo "installer-bench: $name failed" >&2
      exit 1
    fi
    end=$(date +%s%N)
    echo $(( (end - start) / 1000 )) >> "$work/$name.times"
    awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt" >> "$work/$name.rss"
    i=$((i + 1))
  done
  LC_ALL=C sort -n "$work/$name.times" | awk '{ t[NR] = $1 } END { printf "%.3f\n", t[int((NR + 1) / 2)] / 1e6 }' > "$work/$name.seconds"
  LC_ALL=C sort -n "$work/$name.rss" | tail -n 1 > "$work/$name.rss_kb"
  stat -c %s "$output" > "$work/$name.bytes"
  sh "$helpers/verify.sh" "$output" "$work/list" "$corpus"
  echo "  $name: $(cat "$work/$name.seconds") s, $(cat "$work/$name.bytes") bytes (runs: $(tr '\n' ' ' < "$work/$name.times" | awk '{ for (i = 1; i <= NF; i++) printf "%s%.2f", (i > 1 ? " " : ""), $i / 1e6 }') s)"
}

echo "running:"
(unset QUORIN_THREADS; measure ours-all "$work/out/bench.exe" \
  "$build/bin/quorin-build" "$work/bench.qrnl" -o "$work/out/bench.exe" --quiet)
(QUORIN_THREADS=1; export QUORIN_THREADS; measure ours-1 "$work/out/bench.exe" \
  "$build/bin/quorin-build" "$work/bench.qrnl" -o "$work/out/bench.exe" --quiet)
measure nsis-zlib "$work/out/nsis-zlib.exe" makensis -V2 "$work/zlib.nsi"
measure nsis-lzma "$work/out/nsis-lzma.exe" makensis -V2 "$work/lzma.nsi"

# --- table ------------------------------------------------------------------
v() { cat "$work/$1.$2"; }
# row LABEL NAME: ratios of this row against NSIS zlib and NSIS lzma.
# size ratio = this row's bytes / NSIS bytes (below 1: smaller);
# speed ratio = NSIS seconds / this row's seconds (above 1: faster).
row() {
  awk -v label="$1" -v files="$files" -v mb="$input_mb" \
      -v b="$(v "$2" bytes)" -v s="$(v "$2" seconds)" -v rss="$(v "$2" rss_kb)" \
      -v zb="$(v nsis-zlib bytes)" -v zs="$(v nsis-zlib seconds)" \
      -v lb="$(v nsis-lzma bytes)" -v ls="$(v nsis-lzma seconds)" -v nsis="$3" 'BEGIN {
    if (nsis) { size = "—"; speed = "—" }
    else {
      size = sprintf("%.3f / %.3f", b / zb, b / lb)
      speed = sprintf("%.2f× / %.2f×", zs / s, ls / s)
    }
    printf "| %s | %d | %s | %d | %.2f | %.1f | %s | %s |\n", label, files, mb, b, s, rss * 1024 / 1e6, size, speed
  }'
}

echo
echo "| tool | files | input MB | installer bytes | seconds | peak RSS MB | size ratio (vs NSIS zlib / lzma) | speed ratio (vs NSIS zlib / lzma) |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|"
row "quorin-build, all cores ($cores)" ours-all 0
row "quorin-build, QUORIN_THREADS=1" ours-1 0
row "makensis $(makensis -VERSION), zlib" nsis-zlib 1
row "makensis $(makensis -VERSION), /SOLID lzma" nsis-lzma 1
echo
echo "size ratio: our bytes / NSIS bytes (below 1: ours is smaller)."
echo "speed ratio: NSIS seconds / our seconds (above 1: ours is faster)."
awk -v b="$(v ours-all bytes)" -v s="$(v ours-all seconds)" \
    -v zb="$(v nsis-zlib bytes)" -v zs="$(v nsis-zlib seconds)" 'BEGIN {
  speed = zs / s
  printf "goal (all cores against NSIS zlib: at least 5× faster and smaller): speed %.2f× %s, size %.3f %s\n",
    speed, (speed >= 5 ? "met" : "NOT met"), b / zb, (b < zb ? "met" : "NOT met")
}'
