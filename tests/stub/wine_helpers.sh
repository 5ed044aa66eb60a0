# Shared by the wine suites (sourced after STUB and HERE are set): the
# skip rule and the prefix, the result counters, the check helpers,
# installers from JSON, waiting for the prefix's programs, and the window
# tests' screen.
skip() { echo "SKIP: $*"; exit 77; }
# need_wine FILE...: skips (exit 77) unless wine, python3 and each FILE are there
need_wine() {
  command -v wine >/dev/null || skip "wine is not installed"
  command -v python3 >/dev/null || skip "python3 is not installed"
  local f
  for f; do [ -f "$f" ] || skip "not built: $f (mingw-w64 missing?)"; done
}
# new_prefix NAME: a work folder $WORK with a fresh wine prefix in it
# (drive C: at $C); on exit its programs are ended and the folder removed
new_prefix() {
  WORK=$(mktemp -d "/tmp/quorin-$1-test.XXXXXX")
  trap end_prefix EXIT
  export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
  echo "preparing wine prefix (once)..."
  wineboot -i >/dev/null 2>&1
  wineserver -w
  C=$WINEPREFIX/drive_c
}
end_prefix() {
  [ -n "${XPID:-}" ] && kill "$XPID" 2>/dev/null
  wineserver -k >/dev/null 2>&1
  chmod -R u+w "$WORK" 2>/dev/null
  rm -rf "$WORK"
}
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

# The window tests' screen (Xvfb) and keys (xdotool): start_display starts
# a screen of its own, the rest act on it.
start_display() {
  Xvfb -displayfd 3 -screen 0 800x600x24 3>"$WORK/display" >/dev/null 2>&1 &
  XPID=$!
  for _ in $(seq 1 50); do [ -s "$WORK/display" ] && break; sleep 0.2; done
}
stop_display() { kill "$XPID" 2>/dev/null; wait "$XPID" 2>/dev/null; }
# wait_for NAME: the X window id of the first window named NAME (30 s at most)
wait_for() { local w; for _ in $(seq 1 60); do
    w=$(DISPLAY=:$(cat "$WORK/display") xdotool search --name "$1" 2>/dev/null | head -1)
    [ -n "$w" ] && { echo "$w"; return; }; sleep 0.5; done; }
X() { DISPLAY=:$(cat "$WORK/display") xdotool "$@" 2>/dev/null; }
gone() { ! X getwindowname "$1" >/dev/null; }
# soon CONDITION...: CONDITION holds within 30 s (a loaded machine takes a
# while between one box closing and the next one opening)
soon() { for _ in $(seq 1 60); do "$@" && return 0; sleep 0.5; done; return 1; }
have() { [ -n "$(X search --name "$1" | grep -vx "${2:-none}")" ]; }
# press WIN KEY CONDITION...: sends KEY to WIN until CONDITION holds; a key
# sent before the window takes input is lost, so it is sent again
press() { local w=$1 key=$2; shift 2
  for _ in $(seq 1 10); do
    X windowfocus --sync "$w" key "$key"
    for _ in $(seq 1 12); do "$@" && return 0; sleep 0.25; done
  done; return 1; }
# finished PID: waits for the installer to end (60 s at most, then ends it)
finished() { for _ in $(seq 1 120); do kill -0 "$1" 2>/dev/null || break; sleep 0.5; done
  if kill -0 "$1" 2>/dev/null; then wineserver -k; fi; wait "$1"; }
