#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs nebulor in a window on a virtual X display of its own and drives it
# with real key presses: the dialog, the animation's colours in the window and
# in shots, the emulator's keys, and every way of ending the run.
#   window_e2e.sh NEBULOR WINDOW_PROBE
# Every wait is for something seen, with deadlines meant for a loaded machine.
set -u
nebulor=$1
probe=$2

if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed"
  exit 77
fi
for tool in xdotool xclip openbox; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed"; exit 1; }
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
# Each run and server writes an error file of its own: show them all.
fail() {
  echo "FAIL: $*"
  for err in "$work"/*.err; do
    [ -s "$err" ] && sed "s/^/  $(basename "$err" .err): /" "$err"
  done
  exit 1
}

# Starts an X server of its own; prints its display name.
start_x() {
  local name=$1
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/$name.display" 2>"$work/$name.xlog" &
  children+=($!)
  echo $! >"$work/$name.xpid"
  for _ in $(seq $((300 * slowness))); do
    [ -s "$work/$name.display" ] && break
    sleep 0.1
  done
  [ -s "$work/$name.display" ] || fail "Xvfb did not start: $(cat "$work/$name.xlog")"
}
start_x main
export DISPLAY=":$(head -n 1 "$work/main.display")"
cd "$work" || exit 1

wait_for() {
  local what=$1 tries=$2
  shift 2
  for _ in $(seq $((tries * slowness))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

# Runs nebulor as NAME (output in NAME.out and NAME.err, pid in pid[NAME])
# and finds its window (window[NAME]), by its process and title.
declare -A pid window
launch() {
  local name=$1
  shift
  "$nebulor" --video=window --pictures="$work/pictures" "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid[$name]=$!
  children+=($!)
}
# xdotool gives up on meeting a window that goes while it looks, such as
# the one SDL makes for a moment to learn OpenGL's extensions: it is asked
# again.
find_window() {
  local name=$1
  window[$name]=
  for _ in $(seq $((300 * slowness))); do
    window[$name]=$(xdotool search --all --onlyvisible --pid "${pid[$name]}" --name '^Nebulor' 2>/dev/null | head -n 1)
    [ -n "${window[$name]}" ] && return 0
    sleep 0.1
  done
  fail "$name: no window titled Nebulor appeared"
}
# A window that ends the run as a key goes down can leave xdotool's key up
# unsent: no modifier is left held for the next run.
start() {
  launch "$@"
  find_window "$1"
  xdotool keyup Alt_L Alt_R Control_L Control_R Shift_L Shift_R
  xdotool windowfocus --sync "${window[$1]}"
}

# Waits for NAME's run to end; gives its exit code in rc.
rc=
wait_exit() {
  local name=$1 what=$2 p=${pid[$1]}
  for _ in $(seq $((300 * slowness))); do
    [ "$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)" = Z ] || [ ! -e "/proc/$p" ] && break
    sleep 0.1
  done
  [ "$(awk '{print $3}' "/proc/$p/stat" 2>/dev/null)" = Z ] || [ ! -e "/proc/$p" ] ||
    fail "$what did not end the run within $((30 * slowness)) s"
  wait "$p"
  rc=$?
}
expect_exit_0() {
  wait_exit "$1" "$2"
  [ "$rc" -eq 0 ] || fail "$2 ended the run with exit code $rc"
  echo "ok: $2 ends the run with 0"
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

views_in_window() {
  [[ $("$probe" colours "$1") =~ yellow-left=([1-9][0-9]*)\ cyan-right=([1-9][0-9]*) ]]
}
text_in_window() { [[ $("$probe" colours "$1") =~ grey=([1-9][0-9]*) ]]; }
title_is() { [ "$("$probe" title "$1")" = "$2" ]; }
title_has() { [[ $("$probe" title "$1") == *"$2"* ]]; }
# The title names a frame shown while paused, so many before the newest.
title_paused_at() {
  [[ $("$probe" title "$1") =~ " - 60 fps - paused - frame "([0-9]+)" of "([0-9]+)" - " ]] &&
    [ $((BASH_REMATCH[2] - BASH_REMATCH[1])) -eq "$2" ]
}
title_lacks() { [[ $("$probe" title "$1") != *"$2"* ]]; }
shot_saved() { grep -q "screenshot saved to $work/pictures/nebulor-.*\.png" "$work/$1.err"; }
running() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }
dialog_printed() { grep -q "^Input the # of spokes in the TARGET galaxy:" "$work/$1.out"; }

# No display: no window, and one line that says why.
for display in "" ":99999"; do
  env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY="$display" "$nebulor" --video=window >"$work/none.out" \
    2>"$work/none.err" </dev/null
  rc=$?
  [ "$rc" -eq 2 ] && [ "$(wc -l <"$work/none.err")" -eq 1 ] &&
    grep -Eq "^nebulor: (no desktop display|cannot open the display :99999)" "$work/none.err" ||
    fail "without a display (DISPLAY='$display') the run gave $rc and '$(cat "$work/none.err")'"
done
rm "$work/none.err"
echo "ok: without a display there is no window and one line of reason"

# The key script through the window, then Esc typed for real: the blank
# screen the animation leaves closes the window at once. Only one window is
# ever made, so that a search cannot find one that has gone.
"$probe" titled 120 >"$work/titled" &
children+=($!)
wait_for "the window probe did not start watching" 300 grep -q watching "$work/titled"
start script --keys='<Enter*9><wait 100><shot script.png>'
wait_for "the script's shot was not taken" 300 test -s script.png
expect_views "the script's shot" script.png
wait_for "the window does not show the views" 300 views_in_window "${window[script]}"
expect_views "the window" "${window[script]}"
# A loaded machine may fall short of the rate, which the title then says.
# Read once: it may change from one form to the other between two reads.
title=$("$probe" title "${window[script]}")
[ "$title" = "Nebulor - 60 fps - Ctrl+Break quits" ] ||
  [[ $title =~ ^"Nebulor - set 60, running "[0-9]+" fps - Ctrl+Break quits"$ ]] ||
  fail "the title '$title' does not name the frame rate and the way out"
xdotool key Escape
expect_exit_0 script "Esc"
[ "$(grep -c '^titled' "$work/titled")" -eq 1 ] || fail "windows titled Nebulor: $(grep -c '^titled' "$work/titled")"
echo "ok: one window made"

# Every key typed for real: the dialog, a screenshot, pause, and closing.
start keys
wait_for "the dialog's text is not drawn in the window" 300 text_in_window "${window[keys]}"
xdotool key --delay 40 Return Return Return Return Return Return Return Return Return
wait_for "the typed dialog did not lead to the animation" 300 views_in_window "${window[keys]}"
xdotool key ctrl+F5
wait_for "Ctrl+F5 saved no screenshot" 300 shot_saved keys
expect_views "the Ctrl+F5 screenshot" "$(compgen -G "$work/pictures/nebulor-*.png" | head -n 1)"
wait_for "the title does not show where the screenshot went" 300 title_has "${window[keys]}" \
  " - screenshot saved to $work/pictures/nebulor-"
xdotool key alt+Pause
wait_for "Alt+Pause did not show the pause in the title" 300 title_has "${window[keys]}" "- 60 fps - paused - "
wait_for "the paused title does not name the frame" 300 title_paused_at "${window[keys]}" 0
# Paused, Ctrl+F9 goes one frame back, Ctrl+F10 forward again.
xdotool key ctrl+F9
wait_for "Ctrl+F9 did not go one frame back" 300 title_paused_at "${window[keys]}" 1
xdotool key ctrl+F10
wait_for "Ctrl+F10 did not go one frame forward" 300 title_paused_at "${window[keys]}" 0
xdotool key alt+Pause
wait_for "a second Alt+Pause did not resume" 300 title_lacks "${window[keys]}" "- paused"
# Held while running, Ctrl+F9 plays backwards until it is released.
xdotool keydown ctrl+F9
wait_for "Ctrl+F9 held did not play backwards" 300 title_has "${window[keys]}" ", playing backwards - "
xdotool keyup F9 ctrl
wait_for "the release of Ctrl+F9 did not run on" 300 title_lacks "${window[keys]}" "- paused"
"$probe" close "${window[keys]}"
expect_exit_0 keys "closing the window"

# Ctrl+Break in the dialog leaves at once, though the dialog is on the screen.
start break
xdotool key ctrl+Pause
expect_exit_0 break "Ctrl+Break"
dialog_printed break || fail "Ctrl+Break: the final screen is not on standard output"
# A break in the key script stands for the user's: the window closes at once
# too, the final screen printed.
launch scripted-break --keys='<Enter*2><break>'
expect_exit_0 scripted-break "a break in the key script"
dialog_printed scripted-break || fail "a break in the key script: the final screen is not on standard output"

# An ending signal while the window closes: Ctrl+Break has ended the run,
# and the final screen waits for a standard output that nobody reads. The
# signal breaks the writing off and ends the run at once, as a user break.
mkfifo "$work/unread"
exec 5<>"$work/unread"
# Fills the pipe, whatever its size, and stops there.
timeout 2 cat /dev/zero >&5
writing_final_screen() { [[ $(cat "/proc/$1/wchan" 2>/dev/null) == *pipe_write ]]; }
for sig in TERM INT HUP; do
  name=closing-$sig
  "$nebulor" --video=window >"$work/unread" 2>"$work/$name.err" &
  pid[$name]=$!
  children+=($!)
  find_window "$name"
  xdotool windowfocus --sync "${window[$name]}"
  wait_for "$name: the dialog is not shown" 300 text_in_window "${window[$name]}"
  xdotool key ctrl+Pause
  wait_for "$name: the final screen is not being written" 300 writing_final_screen "${pid[$name]}"
  # A resize only interrupts the writing.
  kill -WINCH "${pid[$name]}"
  sleep 0.5
  writing_final_screen "${pid[$name]}" || fail "$name: a resize broke off the final screen"
  sent=$EPOCHREALTIME
  kill "-$sig" "${pid[$name]}"
  wait_exit "$name" "SIG$sig while the window closes"
  took=$(awk -v a="$sent" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  [ "$rc" -eq 0 ] || fail "SIG$sig while the window closes ended the run with exit code $rc"
  [ -s "$work/$name.err" ] && fail "SIG$sig while the window closes said something"
  # Well within a second when measured; the check leaves room for a loaded machine.
  awk -v t="$took" -v s="$slowness" 'BEGIN { exit !(t < 5 * s) }' ||
    fail "SIG$sig while the window closes took $took s to end the run"
  echo "ok: SIG$sig while the window closes ends the run with 0 in $took s"
  rm "$work/$name.err"
done
exec 5>&-

# Pasting types the text as keys: Shift+Insert the clipboard's, the middle
# button the primary selection's, leaving out what code page 437 lacks with
# one line. Alt+X reaches the program as the PC sends it, 0 and 45, and so is
# written into the replay script as <A-x>. Ctrl+G types the bell, which
# beeps through SDL's audio: here its disk driver, which writes the samples.
offer() {
  local selection=$1 text=$2
  printf '%s' "$text" | xclip -quiet -selection "$selection" 2>/dev/null &
  children+=($!)
  wait_for "xclip does not hold the $selection" 300 \
    eval '[ "$(xclip -o -selection '"$selection"' 2>/dev/null)" = "$text" ]'
}
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/bell.raw" start typed
offer clipboard "25€"
xdotool key shift+Insert Return
offer primary "30"
xdotool mousemove --window "${window[typed]}" 200 200 click 2
# The keys are typed as the program takes them: the beep tells that it has
# taken Alt+X, before the screenshot that holds the keys taken so far.
bell_sounded() { [[ $("$probe" tone "$work/bell.raw" 2>/dev/null) =~ ^ms=(9[0-9]|10[0-9]|110)\ hz=(7[5-9][0-9]|8[0-4][0-9])$ ]]; }
xdotool key alt+x ctrl+g
wait_for "the bell is not a tone of about 800 Hz for 100 ms" 300 bell_sounded
xdotool key ctrl+F5
wait_for "Ctrl+F5 saved no screenshot" 300 shot_saved typed
xdotool key ctrl+Pause
expect_exit_0 typed "pasting, Alt+X and the bell"
grep -q "^Input the # of spokes in the TARGET galaxy: *25$" typed.out ||
  fail "the clipboard was not typed: $(grep spokes typed.out)"
grep -q "^Input the # of stars/spoke in the TARGET galaxy: *30" typed.out ||
  fail "the primary selection was not typed: $(grep stars/spoke typed.out)"
grep -q "left out of the paste: 1 character that code page 437 cannot show" typed.err ||
  fail "the character left out of the paste is not told"
shot=$(sed -n 's/^nebulor: screenshot saved to //p' typed.err)
grep -aq "<A-x>" "$shot" || fail "Alt+X is not in the replay script: $(strings "$shot" | grep -a Enter)"
echo "ok: pasting, Alt+X and the bell"

# From frame to frame the window writes only the pixels that changed: after
# a run of frames, paused, it shows just the frame that a screenshot holds.
for scale in 1 2; do
  start "exact$scale" --scale="$scale" --keys='<Enter*9><wait 120>'
  wait_for "--scale=$scale: the window does not show the views" 300 views_in_window "${window[exact$scale]}"
  xdotool key alt+Pause
  wait_for "--scale=$scale: Alt+Pause did not pause" 300 title_has "${window[exact$scale]}" "- paused"
  xdotool key ctrl+F5
  wait_for "--scale=$scale: Ctrl+F5 saved no screenshot" 300 shot_saved "exact$scale"
  shot=$(sed -n 's/^nebulor: screenshot saved to //p' "exact$scale.err")
  shows=$("$probe" shows "${window[exact$scale]}" "$shot") ||
    fail "--scale=$scale: the paused window is not the frame the screenshot holds: $shows"
  "$probe" close "${window[exact$scale]}"
  expect_exit_0 "exact$scale" "closing the paused window at --scale=$scale"
done

# --scale=N never opens a window larger than the desktop. Without a window
# manager a full-screen request leaves the window as it was, and the picture
# is laid out for the window as it really is: the views' white frames reach
# its edges. Alt+Pause after Alt+Enter shows when both have been handled.
bounds_are() { [ "$("$probe" bounds "$1")" = "$2" ]; }
start scaled --scale=3 --keys='<Enter*9>'
grep -qxF "nebulor: --scale=3 would make the window larger than the desktop (1920x1080); it opens at 1280x960" \
  scaled.err || fail "--scale=3 was not cut to the desktop"
wait_for "the scaled window does not show the views" 300 views_in_window "${window[scaled]}"
bounds_are "${window[scaled]}" "window=1280x960 drawn=0,0,1280,960" ||
  fail "the scaled window: $("$probe" bounds "${window[scaled]}")"
xdotool key alt+Return alt+Pause
wait_for "Alt+Pause after Alt+Enter did not show in the title" 300 title_has "${window[scaled]}" "- paused"
bounds_are "${window[scaled]}" "window=1280x960 drawn=0,0,1280,960" ||
  fail "full screen without a window manager: $("$probe" bounds "${window[scaled]}")"
xdotool key alt+Pause Escape
expect_exit_0 scaled "Esc in the scaled window"

# An unpaced run reaches another rate with every frame: the title, which
# costs the display and a window manager a round of work each, changes at
# most twice a second. xprop tells the title it finds, then each change.
start unpaced --fps=0 --keys='<Enter*9>'
wait_for "the unpaced run does not name the rate it reaches" 300 title_has "${window[unpaced]}" "unpaced, running "
xprop -spy -id "${window[unpaced]}" WM_NAME >"$work/unpaced.titles" 2>"$work/xprop.err" &
spy=$!
children+=($spy)
sleep 4
kill "$spy"
wait "$spy" 2>/dev/null
titles=$(wc -l <"$work/unpaced.titles")
[ "$titles" -ge 1 ] && [ "$titles" -le 11 ] || fail "the unpaced window was titled $titles times in 4 s"
xdotool key Escape
expect_exit_0 unpaced "Esc in the unpaced window, titled $titles times in 4 s"

# A refusal stays on the screen until a key, closing the window or an
# ending signal, and is printed as the other hosts print it. A modifier
# alone does not leave.
refusal="Sorry.  Program requires either CGA, EGA, or VGA."
for way in key close SIGTERM; do
  start "refusal-$way" --adapter=hercules --keys='<Enter*9>'
  wait_for "the refusal's end is not in the title" 300 title_is "${window[refusal-$way]}" \
    "Nebulor - ended - any key closes"
  text_in_window "${window[refusal-$way]}" || fail "the refusal is not shown in the window"
  grep -qxF "$refusal" "$work/refusal-$way.out" || fail "the refusal is not on standard output"
  if [ "$way" = key ]; then
    xdotool key shift
    sleep 1
    running "${pid[refusal-key]}" || fail "Shift alone closed the ended window"
    xdotool key space
  elif [ "$way" = close ]; then
    "$probe" close "${window[refusal-close]}"
  else
    kill -TERM "${pid[refusal-$way]}"
  fi
  expect_exit_0 "refusal-$way" "the refusal shown, then $way"
done

# Every signal that would end the process, by the hosts' one table, in the
# dialog: an ending signal is a user break (exit code 0, the final screen on
# standard output); a crash signal says so in one line and the process dies
# of it. All runs go at once; their windows hide each other, so a run is
# known to have started by its title.
running_title="Nebulor - 60 fps - Ctrl+Break quits"
ending_signals="INT TERM HUP QUIT USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ"
crash_signals="SEGV BUS ILL FPE ABRT TRAP SYS"
for sig in $ending_signals $crash_signals; do launch "sig$sig"; done
for sig in $ending_signals $crash_signals; do
  find_window "sig$sig"
  wait_for "SIG$sig: the run did not start" 300 title_is "${window[sig$sig]}" "$running_title"
  kill "-$sig" "${pid[sig$sig]}"
done
for sig in $ending_signals; do
  expect_exit_0 "sig$sig" "SIG$sig"
  dialog_printed "sig$sig" || fail "SIG$sig: the final screen is not on standard output"
done
for sig in $crash_signals; do
  wait_exit "sig$sig" "SIG$sig"
  [ "$rc" -eq $((128 + $(kill -l "$sig"))) ] || fail "SIG$sig ended the run with exit code $rc"
  [ "$(grep -v '^==' "$work/sig$sig.err")" = "nebulor: the program crashed (SIG$sig)" ] ||
    fail "SIG$sig: the crash is not told in one line"
  rm "$work/sig$sig.err"
done
echo "ok: every signal of the table"

# Another client destroys the window: a user break, told in one line.
start destroyed
"$probe" destroy "${window[destroyed]}"
expect_exit_0 destroyed "destroying the window"
[ "$(cat "$work/destroyed.err")" = "nebulor: another program destroyed the window: user break" ] ||
  fail "a destroyed window is not told in one line"
rm "$work/destroyed.err"

# Full screen under a window manager fills the screen, with the picture in
# the middle at 4:3; Alt+Enter gives the window back its size.
start_x managed
export DISPLAY=":$(head -n 1 "$work/managed.display")"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
children+=($!)
# A loaded machine can take long to start it.
wait_for "openbox did not start" 1200 eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
start full --fullscreen --keys='<Enter*9>'
wait_for "full screen does not fill the screen at 4:3" 300 bounds_are "${window[full]}" \
  "window=1920x1080 drawn=240,0,1440,1080"
xdotool key alt+Return
wait_for "Alt+Enter did not give the window back its size" 300 bounds_are "${window[full]}" \
  "window=1280x960 drawn=0,0,1280,960"
xdotool key Escape
expect_exit_0 full "Esc after full screen"

# Minimised or hidden, the animation runs on unseen, its frames made up in
# bursts: the title names the rate set, not the rate of the bursts, and the
# window shows the views again once it is seen.
start unseen --keys='<Enter*9>'
wait_for "the animation is not shown" 300 views_in_window "${window[unseen]}"
for way in minimise hide; do
  if [ "$way" = minimise ]; then
    xdotool windowminimize --sync "${window[unseen]}"
  else
    xdotool windowunmap --sync "${window[unseen]}"
  fi
  wait_for "$way: the title does not name the rate set" 300 title_is "${window[unseen]}" "$running_title"
  for _ in $(seq 30); do
    title_is "${window[unseen]}" "$running_title" ||
      fail "$way: the title '$("$probe" title "${window[unseen]}")' changed while the window was unseen"
    sleep 0.1
  done
  if [ "$way" = minimise ]; then
    xdotool windowactivate --sync "${window[unseen]}"
  else
    xdotool windowmap --sync "${window[unseen]}"
  fi
  wait_for "$way: shown again, the window does not show the views" 300 views_in_window "${window[unseen]}"
done
xdotool windowfocus --sync "${window[unseen]}" key Escape
expect_exit_0 unseen "Esc after the window was minimised and hidden"

# The X server goes away, in the dialog and in the animation: a user break,
# told in one line.
start_x lost
export DISPLAY=":$(head -n 1 "$work/lost.display")"
launch lost-animation --keys='<Enter*9>'
find_window lost-animation
wait_for "the animation is not shown" 300 views_in_window "${window[lost-animation]}"
launch lost-dialog
find_window lost-dialog
wait_for "the dialog is not shown" 300 text_in_window "${window[lost-dialog]}"
kill "$(cat "$work/lost.xpid")"
for name in lost-dialog lost-animation; do
  expect_exit_0 "$name" "losing the display ($name)"
  [ "$(cat "$work/$name.err")" = "nebulor: the connection to the display was lost: user break" ] ||
    fail "$name: the lost display is not told in one line"
  rm "$work/$name.err"
done

# A window manager that maps no window leaves the window opening for ever:
# an ending signal still ends the run at once, as a user break, and so does
# losing the display.
start_x unmapped
export DISPLAY=":$(head -n 1 "$work/unmapped.display")"
"$probe" unmapped 120 >"$work/unmapped" 2>"$work/unmapped-wm.err" &
children+=($!)
wait_for "the stand-in window manager did not start" 300 grep -q managing "$work/unmapped"
launch opening
wait_for "the window did not ask to be mapped" 300 grep -q "map asked" "$work/unmapped"
kill -TERM "${pid[opening]}"
for _ in $(seq $((50 * slowness))); do
  running "${pid[opening]}" || break
  sleep 0.1
done
if running "${pid[opening]}"; then
  kill -KILL "${pid[opening]}"
  fail "SIGTERM did not end the run within $((5 * slowness)) s while its window was opening"
fi
expect_exit_0 opening "SIGTERM while the window opens"
[ -s "$work/opening.err" ] && fail "SIGTERM while the window opens said something"
launch opening-lost
wait_for "the second window did not ask to be mapped" 300 eval '[ "$(grep -c "map asked" "$work/unmapped")" -ge 2 ]'
kill "$(cat "$work/unmapped.xpid")"
expect_exit_0 opening-lost "losing the display while the window opens"
[ "$(cat "$work/opening-lost.err")" = "nebulor: the connection to the display was lost: user break" ] ||
  fail "opening-lost: the lost display is not told in one line"
rm "$work/opening-lost.err" "$work/unmapped-wm.err"
