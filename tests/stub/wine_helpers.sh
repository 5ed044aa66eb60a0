# Shared by the wine suites (sourced after STUB and HERE are set): the
# result counters, the check helpers, installers from JSON, and waiting
# for the prefix's programs.
FAILS=0 PASSES=0
pass() { PASSES=$((PASSES + 1)); echo "ok   - $*"; }
fail() { FAILS=$((FAILS + 1)); echo "FAIL - $*"; }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
quiet() { "$@" >/dev/null 2>&1; }
absent() { ! "$@"; }
# all CMD -- CMD ...: true when every command is, so that check counts each
all() {
  local cmd=()
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then "${cmd[@]}" || return 1; cmd=(); else cmd+=("$1"); fi
    shift
  done
  "${cmd[@]}"
}
# mk NAME JSON: an installer $WORK/NAME.exe
mk() { python3 "$HERE/mklzh.py" "$STUB" "$WORK/$1.exe" "$2"; }
# settle: waits for every program in the prefix to end (a stuck one is ended)
settle() { timeout 120 wineserver -w || { echo "  (ending programs that did not finish)"; wineserver -k; }; }
# reg_has KEY [VALUE [TEXT]]: the key (and value) exist, holding TEXT
reg_has() { local out; out=$(wine reg query "$1" ${2:+/v "$2"} 2>/dev/null) || return 1
  tr -d '\r' <<<"$out" | grep -qF -- "${3:-}"; }
