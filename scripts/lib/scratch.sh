# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the end-to-end tests and the measuring scripts: a temporary
# folder "$work", removed at exit with every process listed in "children";
# fail, which shows what nebulor wrote to "$work/err"; and a virtual X
# display of the caller's own.

work=$(mktemp -d)
children=()
cleanup() {
  for p in "${children[@]}"; do kill "$p" 2>/dev/null; done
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
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n 1 "$work/display")"
}
