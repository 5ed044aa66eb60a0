# Interleaved rounds and paired ratios for the benchmark scripts (sourced).
#
# A script lists its runs with `add`, calls `run_rounds N`, then reads each
# figure with `ratio`. Every round runs every run once, in the listed order
# on even rounds and the reverse order on odd ones, so ours and the rivals'
# share the machine's slow and fast spells and neither always goes first.
# A figure is the median over the rounds of the ratio taken within each
# round, shown with the lowest and highest round: on a loaded machine the
# best of a few runs favours whichever run was lucky, a paired median does
# not.
#
# Needs $work (a scratch folder) and $corpus (where commands run).

: > "$work/runs"

# add NAME TOOL OUTPUT COMMAND: COMMAND is run by sh in $corpus; OUTPUT (an
# archive or a folder) is removed before each run, and made as an empty
# folder first when NAME starts with "extract". TOOL must be installed, else
# the run shows as missing.
add() { printf '%s|%s|%s|%s\n' "$1" "$2" "$3" "$4" >> "$work/runs"; }

# One line per round into $work/t.K (K: the run's line number): wall
# seconds, peak KiB, user + system CPU seconds; or "missing" / "failed".
run_one() {
  k=$1 name=$2 tool=$3 out=$4 cmd=$5
  if ! command -v "$tool" >/dev/null 2>&1; then echo missing >> "$work/t.$k"; return; fi
  rm -rf "$out"
  case "$name" in extract*) mkdir -p "$out" ;; esac
  # Wall time from the clock in nanoseconds (time -v rounds to 10 ms);
  # peak memory and CPU time from time -v.
  t0=$(date +%s%N)
  if ( cd "$corpus" && /usr/bin/time -v -o "$work/time.txt" sh -c "$cmd" >/dev/null 2>&1 ); then
    t1=$(date +%s%N)
    awk -v a="$t0" -v b="$t1" '
      /Maximum resident set size/ { m = $NF }
      /User time \(seconds\)/ { u = $NF }
      /System time \(seconds\)/ { s = $NF }
      END { printf "%.4f %d %.2f\n", (b - a) / 1e9, m, u + s }' "$work/time.txt" >> "$work/t.$k"
  else
    echo failed >> "$work/t.$k"
  fi
}

run_rounds() {
  total=$(wc -l < "$work/runs")
  round=0
  while [ "$round" -lt "$1" ]; do
    i=0
    while [ "$i" -lt "$total" ]; do
      if [ $((round % 2)) -eq 0 ]; then k=$((i + 1)); else k=$((total - i)); fi
      IFS='|' read -r name tool out cmd <<EOF
$(sed -n "${k}p" "$work/runs")
EOF
      run_one "$k" "$name" "$tool" "$out" "$cmd"
      i=$((i + 1))
    done
    round=$((round + 1))
  done
}

# The line number of run NAME.
run_index() { awk -F'|' -v n="$1" '$1 == n { print NR; exit }' "$work/runs"; }

# state NAME: "ok", "missing" or "failed".
state() {
  f=$work/t.$(run_index "$1")
  if grep -q missing "$f"; then echo missing; elif grep -q failed "$f"; then echo failed; else echo ok; fi
}

# ratio A B FIELD [INVERT]: median, lowest and highest over the rounds of
# A's FIELD over B's (FIELD 1 wall, 2 peak memory, 3 CPU), as
# "MEDIAN LOW HIGH"; with INVERT, B's over A's (how many times faster A
# is). Empty when either run is missing or failed.
ratio() {
  [ "$(state "$1")" = ok ] && [ "$(state "$2")" = ok ] || return 0
  paste -d' ' "$work/t.$(run_index "$1")" "$work/t.$(run_index "$2")" |
    awk -v f="$3" -v inv="${4:-}" '{
        a = $(f); b = $(f + 3)
        if (inv != "") { t = a; a = b; b = t }
        r[NR] = b > 0 ? a / b : 0
      }
      END {
        n = NR
        for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (r[j] < r[i]) { t = r[i]; r[i] = r[j]; r[j] = t }
        med = n % 2 ? r[(n + 1) / 2] : (r[n / 2] + r[n / 2 + 1]) / 2
        printf "%.3f %.3f %.3f\n", med, r[1], r[n]
      }'
}

# median NAME FIELD [LOW_HIGH]: the median of one run's FIELD over the
# rounds; with LOW_HIGH, also its lowest and highest.
median() {
  [ "$(state "$1")" = ok ] || return 0
  sort -g -k"$2","$2" "$work/t.$(run_index "$1")" |
    awk -v f="$2" -v lh="${3:-}" '{ v[NR] = $(f) }
      END { n = NR; med = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            if (lh != "") printf "%g %g %g\n", med, v[1], v[n]; else printf "%g\n", med }'
}

# shown "MEDIAN LOW HIGH" -> "MEDIAN (LOW-HIGH)"
shown() { [ -n "$1" ] && echo "$1" | awk '{ printf "%s (%s-%s)", $1, $2, $3 }'; }
