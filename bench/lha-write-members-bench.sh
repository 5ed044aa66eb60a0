#!/bin/sh
# Writing an archive of many members, ours against bsdtar's tar.
#
#   bench/lha-write-members-bench.sh [COUNT]
#
# Makes COUNT (default 1000000) empty files in 100 folders under a temporary
# directory (TMPDIR), then runs in $RUNS (default 5, at least 5) interleaved
# rounds (rounds.sh): our a of the tree against bsdtar's cf of it, and our
# u, d and n of one member of the archive against cp of the archive (the
# least any rewrite does), and our u and a of the whole tree over the archive
# made from it (every file meets its member: u keeps all but the one newer
# file, a replaces them all) against bsdtar's cf of the tree. The program under test is $QUORIN_LHA, else a
# Release quorin-lha built in build/bench. Each figure is the median of the
# ratios within each round, with the lowest and highest round.
#
# Targets: a takes no longer than bsdtar's tar (wall time ratio <= 1.0);
# a, u, d and n (also u and a of the whole tree over its archive) stay under
# 64 MiB of peak memory at 1,000,000 members.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
count=${1:-1000000}
runs=${RUNS:-5}
[ "$runs" -ge 5 ] || { echo "lha-write-members-bench: RUNS must be at least 5" >&2; exit 1; }

. "$here/release_lha.sh"
[ -x "$lha" ] || { echo "lha-write-members-bench: $lha is not a program" >&2; exit 1; }
command -v bsdtar >/dev/null || { echo "lha-write-members-bench: bsdtar is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
corpus=$work/files
mkdir -p "$corpus"
python3 - "$corpus/t" "$count" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
per = (count + 99) // 100
made = 0
for d in range(100):
    folder = os.path.join(root, 'd%02d' % d)
    os.makedirs(folder)
    for i in range(min(per, count - made)):
        open(os.path.join(folder, 'f%07d' % i), 'w').close()
    made += min(per, count - made)
PY
# The archive the rewrites start from, and a newer file for u.
(cd "$corpus" && "$lha" -q a "$work/base.lzh" t)
touch -d '2100-01-01' "$corpus/t/d50/f0000001"

. "$here/rounds.sh"
add "quorin a"      "$lha"  "$work/a.lzh"  "'$lha' -q a '$work/a.lzh' t"
add "bsdtar cf"     bsdtar  "$work/b.tar"  "bsdtar cf '$work/b.tar' t"
add "quorin u one"  "$lha"  "$work/u.lzh"  "cp '$work/base.lzh' '$work/u.lzh' && '$lha' -q u '$work/u.lzh' t/d50/f0000001"
add "quorin d one"  "$lha"  "$work/d.lzh"  "cp '$work/base.lzh' '$work/d.lzh' && '$lha' -q d '$work/d.lzh' t/d50/f0000002"
add "quorin n one"  "$lha"  "$work/n.lzh"  "cp '$work/base.lzh' '$work/n.lzh' && '$lha' -q n '$work/n.lzh' t/d50/f0000003 -grt/d50/f0000003-$(printf '%0120d' 0)"
add "quorin u all"  "$lha"  "$work/ua.lzh" "cp '$work/base.lzh' '$work/ua.lzh' && '$lha' -q u '$work/ua.lzh' t"
add "quorin a again" "$lha" "$work/aa.lzh" "cp '$work/base.lzh' '$work/aa.lzh' && '$lha' -q a '$work/aa.lzh' t"
add "cp twice"      cp      "$work/c.lzh"  "cp '$work/base.lzh' '$work/c.lzh' && cp '$work/c.lzh' '$work/c2.lzh'"
run_rounds "$runs"

echo "members: $count; rounds: $runs"
printf '%-14s %10s %10s\n' run "wall s" "peak KiB"
for name in "quorin a" "bsdtar cf" "quorin u one" "quorin d one" "quorin n one" "quorin u all" "quorin a again" "cp twice"; do
  printf '%-14s %10s %10s\n' "$name" "$(median "$name" 1)" "$(median "$name" 2)"
done
echo "a / bsdtar cf, wall:        $(shown "$(ratio "quorin a" "bsdtar cf" 1)")   (target <= 1.0)"
for r in u d n; do
  echo "$r one / cp twice, wall:     $(shown "$(ratio "quorin $r one" "cp twice" 1)")"
done
for r in "u all" "a again"; do
  echo "$r / bsdtar cf, wall:  $(shown "$(ratio "quorin $r" "bsdtar cf" 1)")"
done
for r in "quorin a" "quorin u one" "quorin d one" "quorin n one" "quorin u all" "quorin a again"; do
  echo "$r peak: $(median "$r" 2) KiB   (target < 65536)"
done
