#!/bin/sh
# The installer's install plan for many members: make_plan (path checks and
# the collision check, sorted by the folded path) against open_payload
# (reading the same archive's headers, the step before it), in PAIRS
# alternating rounds (default 7); medians and the ratio plan / read.
# Target: 100,000 members planned in well under a second; the ratio puts the
# plan beside reading the headers it plans.
#
#   bench/plan-bench.sh [MEMBERS]      (default 100000)
# A Release tree is built in build/bench-plan.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
repo=$(dirname "$here")
build=$repo/build/bench-plan
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORIN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target plan_bench >/dev/null
"$build/bin/plan_bench" "${1:-100000}" "${PAIRS:-7}"
