# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests and the measuring scripts: a temporary
# folder "$work", removed at exit with every process listed in "children";
# fail, which shows what nebulor wrote to "$work/err"; a virtual X display
# of the caller's own; and how much longer than usual waits may last.

# Deadlines grow with a busy machine instead of failing on it: a wait may
# last slowness times as long as on an idle one, slowness being one more
# than the whole load per core this test may use.
slowness=$(awk -v cores="$(nproc)" '{ print int($1 / cores) + 1 }' /proc/loadavg)

work=$(mktemp -d)
children=()
# Whether pid is a child of this shell that has not ended.
running_child() {
  local stat state parent
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r state parent _ <<<"${stat##*) }"
  [ "$state" != Z ] && [ "$parent" = "$$" ]
}
cleanup() {
  for p in "${children[@]}"; do kill "$p" 2>/dev/null; done
  # A child that a failure left deaf to SIGTERM must not outlive the test.
  local deadline=$((SECONDS + 5))
  for p in "${children[@]}"; do
    while running_child "$p" && [ "$SECONDS" -lt "$deadline" ]; do sleep 0.1; done
    running_child "$p" && kill -KILL "$p"
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && sed 's/^/  nebulor: /' "$work/err"
  exit 1
}

# Starts Xvfb with a screen of WIDTHxHEIGHTxDEPTH and exports its DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  children+=($!)
  for _ in $(seq $((100 * slowness))); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
