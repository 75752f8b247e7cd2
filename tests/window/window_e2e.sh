#!/usr/bin/env bash
# Runs nebulor in a window on a virtual X display of its own and drives it
# with real key presses: the dialog, the animation's colours in the window and
# in shots, the emulator's keys, and every way of ending the run.
#   window_e2e.sh NEBULOR WINDOW_PROBE
set -u
nebulor=$1
probe=$2

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed"
  exit 77
fi
command -v xdotool >/dev/null || { echo "FAIL: xdotool is not installed"; exit 1; }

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

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
children+=($!)
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n 1 "$work/display")"
cd "$work" || exit 1

pid=
window=
start() {
  "$nebulor" --video=window --pictures="$work/pictures" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  children+=("$pid")
  window=$(timeout 10 xdotool search --sync --onlyvisible --name '^Nebulor' | head -n 1)
  [ -n "$window" ] || fail "no window titled Nebulor appeared"
  xdotool windowfocus --sync "$window"
}

# Waits up to a second for the run to end; it must end with exit code 0.
expect_exit_0() {
  local what=$1 begin
  begin=$(date +%s%N)
  while [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ] && [ -e "/proc/$pid" ]; do
    [ $(($(date +%s%N) - begin)) -gt 1000000000 ] && fail "$what did not end the run within a second"
    sleep 0.02
  done
  wait "$pid"
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$what ended the run with exit code $rc"
  echo "ok: $what ends the run with 0"
}

# Fails unless the probe saw both views' colours in a window or a PNG.
expect_views() {
  local what=$1 counts
  counts=$("$probe" colours "$2") || fail "cannot look at $what"
  [[ $counts =~ yellow-left=([0-9]+)\ cyan-right=([0-9]+) ]] || fail "probe said '$counts'"
  [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "${BASH_REMATCH[2]}" -gt 0 ] ||
    fail "$what lacks yellow on the left or light cyan on the right: $counts"
  echo "ok: $what shows both views ($counts)"
}

wait_for() {
  local what=$1 tries=$2
  shift 2
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

views_in_window() {
  [[ $("$probe" colours "$window") =~ yellow-left=([1-9][0-9]*)\ cyan-right=([1-9][0-9]*) ]]
}
title_has() { [[ $("$probe" title "$window") == *"$1"* ]]; }
title_lacks() { [[ $("$probe" title "$window") != *"$1"* ]]; }
shot_saved() { grep -q "screenshot saved to $work/pictures/nebulor-.*\.png" "$work/err"; }

# No display: no window, and one line that says why.
for display in "" ":99999"; do
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" "$nebulor" --video=window >"$work/out" 2>"$work/err" </dev/null
  rc=$?
  [ "$rc" -eq 2 ] && [ "$(wc -l <"$work/err")" -eq 1 ] && grep -Eq "^nebulor: (no desktop display|cannot open the display :99999)" "$work/err" ||
    fail "without a display (DISPLAY='$display') the run gave $rc and '$(cat "$work/err")'"
done
echo "ok: without a display there is no window and one line of reason"

# The key script through the window, then Esc typed for real.
start --keys='<Enter*9><wait 100><shot script.png>'
wait_for "the script's shot was not taken" 300 test -s script.png
expect_views "the script's shot" script.png
wait_for "the window does not show the views" 100 views_in_window
expect_views "the window" "$window"
title_has "- 60 fps" || fail "the title '$("$probe" title "$window")' lacks the frame rate"
xdotool key Escape
expect_exit_0 "Esc"

# Every key typed for real: the dialog, a screenshot, pause, and closing.
start
counts=$("$probe" colours "$window")
[[ $counts =~ grey=([1-9][0-9]*) ]] || fail "the dialog's text is not drawn in the window: $counts"
xdotool key --delay 40 Return Return Return Return Return Return Return Return Return
wait_for "the typed dialog did not lead to the animation" 150 views_in_window
xdotool key ctrl+F5
wait_for "Ctrl+F5 saved no screenshot" 50 shot_saved
expect_views "the Ctrl+F5 screenshot" "$(compgen -G "$work/pictures/nebulor-*.png" | head -n 1)"
xdotool key alt+Pause
wait_for "Alt+Pause did not show the pause in the title" 20 title_has "- paused"
xdotool key alt+Pause
wait_for "a second Alt+Pause did not resume" 20 title_lacks "- paused"
"$probe" close "$window"
expect_exit_0 "closing the window"

# Ctrl+Break in the dialog.
start
xdotool key ctrl+Pause
expect_exit_0 "Ctrl+Break"
