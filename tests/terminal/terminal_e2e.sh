#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The whole program with --video=terminal in real terminals: tmux types the
# keys and reads the screen back.
#   terminal_e2e.sh path/to/nebulor path/to/overflow_in_terminal
set -u

nebulor=$1
overflow=$2
work=$(mktemp -d)
socket="nebulor-terminal-e2e-$$"
failures=0
# How long, in tenths of a second, a wait lasts before it fails: long, for a
# loaded machine.
patience=300

tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
check_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}

# Runs nebulor with the given options in a new session of cols x rows (or,
# with program set, that command). The pane keeps the terminal's settings
# from before and after, the exit code and the program's process id, then
# stays open to be read.
start() {  # session cols rows options...
  local name=$1 cols=$2 rows=$3
  shift 3
  cat >"$work/$name.sh" <<EOF
stty -a >"$work/$name.before"
bash -c 'echo \$\$ >"$work/$name.pid"; exec ${program:-"$nebulor" --video=terminal} $*'
rc=\$?
# The exit code comes last: a test that sees it finds the modes after the run.
stty -a >"$work/$name.after"
echo \$rc >"$work/$name.rc.part" && mv "$work/$name.rc.part" "$work/$name.rc"
exec sleep 600
EOF
  tm new-session -d -s "$name" -x "$cols" -y "$rows" "env LANG=C.UTF-8 bash --norc --noprofile $work/$name.sh"
}

screen() { tm capture-pane -p -J -t "$1"; }
row() { screen "$1" | sed -n "$2p"; }
cursor() { tm display -p -t "$1" '#{cursor_x},#{cursor_y}'; }
keys() { tm send-keys -t "$@"; }

wait_for_text() {  # session pattern
  for _ in $(seq "$patience"); do
    screen "$1" | grep -q -- "$2" && return 0
    sleep 0.1
  done
  fail "$1: never showed [$2]"
  screen "$1"
  return 1
}
# Braille cells: the picture of the animation.
picture_cells() { screen "$1" | LC_ALL=C.UTF-8 grep -oP '[\x{2801}-\x{28FF}]' | wc -l; }
wait_for_picture() {
  for _ in $(seq "$patience"); do
    [ "$(picture_cells "$1")" -gt 100 ] && return 0
    sleep 0.1
  done
  fail "$1: no picture"
  return 1
}
# What the program wrote to the terminal (DECSCUSR for the cursor shape).
wait_for_output() {  # session pattern
  for _ in $(seq "$patience"); do
    tr -d '\n' <"$work/$1.out" | LC_ALL=C grep -q -- "$2" && return 0
    sleep 0.1
  done
  return 1
}
wait_for_exit() {  # session
  for _ in $(seq "$patience"); do
    [ -s "$work/$1.rc" ] && return 0
    sleep 0.1
  done
  fail "$1: the program did not end"
  return 1
}
# The terminal is as it was: settings, main screen, cursor shown, keypad off.
check_restored() {  # session
  # The size may have changed on purpose.
  local size='s/rows [0-9]*; columns [0-9]*;//'
  if ! diff <(sed "$size" "$work/$1.before") <(sed "$size" "$work/$1.after"); then
    fail "$1: stty -a differs after the run"
  fi
  check_eq "$1: modes after the run" "alternate=0 cursor=1 keypad=0" \
    "$(tm display -p -t "$1" 'alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_cursor_flag}')"
}
accept_dialog() {  # session: Enter in all nine fields
  for _ in $(seq 9); do keys "$1" Enter; done
}

# Text phase, typing, the animation and ESC.
start main 100 30
tm pipe-pane -t main -o "cat >>'$work/main.out'"
wait_for_text main "Input the # of spokes"
check_eq "banner line 2" "Nebulor 1.1" "$(row main 2)"
check_eq "first prompt" "Input the # of spokes in the TARGET galaxy: 10__" "$(row main 12)"
check_eq "cursor on the first field" "44,11" "$(cursor main)"
# Ctrl-G types code 7 into the field: the terminal gets a bell, and the
# field still takes what follows.
bells() { LC_ALL=C tr -cd '\a' <"$work/main.out" | wc -c; }
check_eq "bells before Ctrl-G" 0 "$(bells)"
keys main C-g
wait_for_output main $'\a' || fail "no bell in the terminal after Ctrl-G"
check_eq "bells after Ctrl-G" 1 "$(bells)"
keys main C-Left C-x 12 Enter
keys main C-Right BSpace 5 Enter
keys main C-x 2.5 Enter
keys main IC
wait_for_output main $'\e\\[1 q' || fail "no block cursor in insert mode"
keys main - 5 Enter
keys main 3 Enter
keys main DC Enter
keys main C-Right C-Left 7 Enter
wait_for_text main "VY="
check_eq "spokes typed" "Input the # of spokes in the TARGET galaxy:   12" "$(row main 12)"
check_eq "Ctrl-Right and Backspace" "Input the # of stars/spoke in the TARGET galaxy:   15" "$(row main 13)"
check_eq "Ctrl-X" "Input mass fraction of INTRUDER in units of the TARGET galaxy mass  2.50" "$(row main 14)"
check_eq "Ins" "X= -50.00" "$(row main 17)"
check_eq "overwrite again" "Y=   3.00" "$(row main 18)"
check_eq "Del" "Z=   0.00" "$(row main 19)"
check_eq "Ctrl-Left" "VX=   7.00" "$(row main 22)"
check_eq "cursor on VY" "3,22" "$(cursor main)"
wait_for_output main $'\e\\[1 q.*\e\\[3 q' || fail "no underline cursor back in overwrite mode"
keys main Enter Enter
wait_for_picture main
first=$(screen main)
# An 80x30 picture (4:3 of cells twice as tall as wide) centred in 100 columns.
LC_ALL=C.UTF-8 grep -q '^          ⡏⠉⠉' <<<"$first" || fail "picture frame not at column 11 of row 1: $(row main 1)"
LC_ALL=C.UTF-8 grep -q '^          ⣇⣀⣀' <(row main 30) || fail "picture frame not down to row 30: $(row main 30)"
moved=
for _ in $(seq "$patience"); do
  [ "$(screen main)" != "$first" ] && moved=1 && break
  sleep 0.1
done
[ -n "$moved" ] || fail "the picture does not move"
# A resize refits the picture: 107x40 (4:3) centred in 120 columns.
tm resize-window -t main -x 120 -y 40
wait_for_row() {  # session row pattern
  for _ in $(seq "$patience"); do
    row "$1" "$2" | LC_ALL=C.UTF-8 grep -q -- "$3" && return 0
    sleep 0.1
  done
  return 1
}
wait_for_row main 1 '^      ⡏⠉⠉' || fail "picture not refitted after a resize: $(row main 1)"
wait_for_row main 40 '^      ⣇⣀⣀' || fail "refitted picture not down to row 40: $(row main 40)"
keys main Escape
wait_for_exit main && check_eq "exit code after ESC" 0 "$(cat "$work/main.rc")"
check_restored main

# The picture kept from frame to frame, piece by piece, shows what a full
# redraw of the same frame shows: paused after many frames, the screen and
# its colours are read, then drawn afresh at another size and back.
steady_screen() {  # session: the screen with its colours once it stops changing
  local last now
  last=$(tm capture-pane -e -p -t "$1")
  for _ in $(seq 60); do
    sleep 0.5
    now=$(tm capture-pane -e -p -t "$1")
    [ "$now" == "$last" ] && printf '%s\n' "$now" && return 0
    last=$now
  done
  fail "$1: the screen never stood still"
  return 1
}
start kept 100 30
wait_for_text kept "Input the # of spokes"
accept_dialog kept
wait_for_picture kept
first=$(screen kept)
for changes in 1 2 3; do
  for _ in $(seq "$patience"); do
    [ "$(screen kept)" != "$first" ] && break
    sleep 0.1
  done
  first=$(screen kept)
done
keys kept C-] p
steady_screen kept >"$work/kept.incremental"
tm resize-window -t kept -x 100 -y 24
wait_for_row kept 24 '⣀⣀⣸' || fail "kept: picture not redrawn at 24 rows: $(row kept 24)"
tm resize-window -t kept -x 100 -y 30
wait_for_row kept 30 '⣀⣀⣸' || fail "kept: picture not redrawn at 30 rows: $(row kept 30)"
steady_screen kept >"$work/kept.full"
[ "$(LC_ALL=C.UTF-8 grep -oP '[\x{2801}-\x{28FF}]' "$work/kept.full" | wc -l)" -gt 100 ] ||
  fail "kept: no picture to compare"
diff "$work/kept.incremental" "$work/kept.full" >"$work/kept.diff" ||
  fail "kept: the picture drawn piece by piece differs from a full redraw: $(head -c 2000 "$work/kept.diff" | cat -v)"
# Paused, a second back shows another frame, and a second forward the
# paused one again, the same to the last cell.
shows_paused() { [ "$(tm capture-pane -e -p -t kept)" == "$(cat "$work/kept.full")" ]; }
keys kept C-] '<'
for _ in $(seq "$patience"); do
  shows_paused || break
  sleep 0.1
done
shows_paused && fail "kept: Ctrl+] < showed the paused frame still"
# The status line names the frame gone back to, a second before the newest.
for _ in $(seq "$patience"); do
  LC_ALL=C.UTF-8 grep -qE 'paused - frame [0-9]+ of [0-9]+' <(row kept 30) && break
  sleep 0.1
done
LC_ALL=C.UTF-8 grep -qE 'paused - frame [0-9]+ of [0-9]+' <(row kept 30) ||
  fail "kept: the status line does not name the frame gone back to: $(row kept 30)"
keys kept C-] '>'
for _ in $(seq "$patience"); do
  shows_paused && break
  sleep 0.1
done
shows_paused || fail "kept: Ctrl+] > did not show the paused frame again: $(screen kept | head -c 2000 | cat -v)"
keys kept C-] p Escape
wait_for_exit kept && check_eq "exit code after the kept picture" 0 "$(cat "$work/kept.rc")"

# SIGTERM during the animation.
start term 100 30
wait_for_text term "Input the # of spokes"
accept_dialog term
wait_for_picture term
kill -TERM "$(cat "$work/term.pid")"
wait_for_exit term && check_eq "exit code after SIGTERM" 0 "$(cat "$work/term.rc")"
check_restored term

# A short terminal shows the rows around the cursor; Ctrl+\ breaks.
start short 80 20
wait_for_text short "Input the # of spokes"
check_eq "prompt in a short terminal" "Input the # of spokes in the TARGET galaxy: 10__" "$(row short 10)"
check_eq "cursor in a short terminal" "44,9" "$(cursor short)"
# Ctrl-C is a key: it leaves the field like Enter, and the window follows.
keys short C-c
wait_for_text short "stars/spoke in the TARGET galaxy: 10__"
check_eq "cursor after Ctrl-C" "49,9" "$(cursor short)"
keys short 'C-\'
wait_for_exit short && check_eq "exit code after Ctrl+\\" 0 "$(cat "$work/short.rc")"
check_restored short

# The emulator's keys behind Ctrl+]: a screenshot; the prefix twice types
# it (code 29, shown as its code page 437 glyph) over the field's first
# digit; the x after the prefix is dropped, or it would stand there.
start prefix 100 30 --pictures="$work/pictures"
wait_for_text prefix "Input the # of spokes"
keys prefix C-] s
for _ in $(seq "$patience"); do
  compgen -G "$work/pictures/nebulor-*.png" >/dev/null && break
  sleep 0.1
done
compgen -G "$work/pictures/nebulor-*.png" >/dev/null || fail "Ctrl+] s saved no screenshot in $work/pictures"
keys prefix C-] x C-] C-]
wait_for_text prefix "TARGET galaxy: ↔0__"
keys prefix 'C-\'
wait_for_exit prefix && check_eq "exit code after Ctrl+\\ in the prefix test" 0 "$(cat "$work/prefix.rc")"

# Narrowed below 80 columns while it runs, the terminal shows one centred
# line saying what is needed, in the dialog as in the animation; widened, it
# shows the screen again.
narrow_line="Nebulor needs at least 80 columns and 10 rows"
wait_for_only_line() {  # session row line
  for _ in $(seq "$patience"); do
    [ "$(screen "$1" | grep -n -v '^$')" == "$2:$3" ] && return 0
    sleep 0.1
  done
  fail "$1: not only [$3] on row $2: $(screen "$1" | grep -n -v '^$')"
}
start narrowed 100 30
wait_for_text narrowed "Input the # of spokes"
tm resize-window -t narrowed -x 60 -y 20
wait_for_only_line narrowed 10 "       $narrow_line"
tm resize-window -t narrowed -x 90 -y 30
wait_for_text narrowed "Input the # of spokes in the TARGET galaxy: 10__"
check_eq "prompt after widening" "Input the # of spokes in the TARGET galaxy: 10__" "$(row narrowed 12)"
accept_dialog narrowed
wait_for_picture narrowed
tm resize-window -t narrowed -x 79 -y 30
wait_for_only_line narrowed 15 "                 $narrow_line"
tm resize-window -t narrowed -x 100 -y 30
wait_for_picture narrowed
keys narrowed Escape
wait_for_exit narrowed && check_eq "exit code after narrowing" 0 "$(cat "$work/narrowed.rc")"
check_restored narrowed

# A bracketed paste types its text as keys; a character code page 437
# lacks is left out with one line on stderr, held while the program's
# screen is shown and written after it.
start paste 100 30
wait_for_text paste "Input the # of spokes"
tm set-buffer -b pasted $'12\n7\xe2\x82\xac5\n'
tm paste-buffer -p -d -b pasted -t paste
wait_for_text paste "mass fraction of INTRUDER"
check_eq "pasted spokes" "Input the # of spokes in the TARGET galaxy:   12" "$(row paste 12)"
check_eq "pasted stars, the euro sign left out" "Input the # of stars/spoke in the TARGET galaxy:   75" "$(row paste 13)"
screen paste | grep -q "nebulor:" && fail "a line on stderr shown amid the program's screen"
keys paste 'C-\'
wait_for_exit paste && check_eq "exit code after a paste" 0 "$(cat "$work/paste.rc")"
check_eq "paste warning after the final screen" \
  "Input mass fraction of INTRUDER in units of the TARGET galaxy mass 1.00_|nebulor: left out of the paste: 1 character that code page 437 cannot show" \
  "$(screen paste | grep -v '^$' | tail -n 2 | paste -sd '|')"
check_restored paste

# A paste whose end marker never comes is typed once the input has been
# quiet a moment, with one line on stderr; Ctrl+\ breaks at once, in an
# unfinished paste too.
start cutpaste 100 30
wait_for_text cutpaste "Input the # of spokes"
keys cutpaste -l $'\e[200~12\r'
wait_for_text cutpaste "Input the # of stars/spoke"
check_eq "a cut paste typed" "Input the # of spokes in the TARGET galaxy:   12" "$(row cutpaste 12)"
keys cutpaste -l $'\e[200~5\r'
keys cutpaste Escape 'C-\'
wait_for_exit cutpaste && check_eq "exit code after Ctrl+\\ in a paste" 0 "$(cat "$work/cutpaste.rc")"
screen cutpaste | grep -q "^nebulor: a paste without its end marker was cut after 3 bytes$" ||
  fail "the cut paste is not told"
check_restored cutpaste

# A refused adapter: the final text screen stays readable on the main screen.
start refused 100 30 --adapter=hercules
wait_for_text refused "Input the # of spokes"
accept_dialog refused
wait_for_exit refused && check_eq "exit code after the refusal" 0 "$(cat "$work/refused.rc")"
screen refused | grep -q "^Sorry.  Program requires" || fail "refusal line not left on the screen"
screen refused | grep -q "^VZ=   0.00" || fail "dialog not left on the screen"
check_restored refused

# Too narrow: one line that says the size needed, and the program does not start.
start narrow 70 24
wait_for_exit narrow && check_eq "exit code when too narrow" 2 "$(cat "$work/narrow.rc")"
check_eq "too narrow" "nebulor: the terminal is 70x24; Nebulor needs at least 80 columns and 10 rows" \
  "$(screen narrow | grep -v '^$')"
check_restored narrow

# Every signal that would end the process, in the dialog. An ending signal is
# a user break: exit code 0, the final screen printed on the main screen. A
# crash signal says so in one line and the process dies of it. Either way the
# terminal is left as it was found. All runs go at once.
ending_signals="INT TERM HUP QUIT USR1 USR2 ALRM PIPE VTALRM PROF XCPU XFSZ"
crash_signals="SEGV BUS ILL FPE ABRT TRAP SYS"
for sig in $ending_signals $crash_signals; do start "sig$sig" 100 30; done
for sig in $ending_signals $crash_signals; do
  wait_for_text "sig$sig" "Input the # of spokes" && kill "-$sig" "$(cat "$work/sig$sig.pid")"
done
for sig in $ending_signals; do
  wait_for_exit "sig$sig" && check_eq "exit code after SIG$sig" 0 "$(cat "$work/sig$sig.rc")"
  screen "sig$sig" | grep -q "^Input the # of spokes in the TARGET galaxy: 10__" ||
    fail "SIG$sig: final screen not printed"
  check_restored "sig$sig"
done
for sig in $crash_signals; do
  wait_for_exit "sig$sig" &&
    check_eq "exit code after SIG$sig" $((128 + $(kill -l "$sig"))) "$(cat "$work/sig$sig.rc")"
  check_eq "SIG$sig: crash line" "nebulor: the program crashed (SIG$sig)" \
    "$(screen "sig$sig" | grep 'nebulor:')"
  check_restored "sig$sig"
done

# A crash while a line on stderr is held: the line comes out before the one
# that tells of the crash.
start crashheld 100 30
wait_for_text crashheld "Input the # of spokes"
tm set-buffer -b pasted $'7\xe2\x82\xac'
tm paste-buffer -p -d -b pasted -t crashheld
wait_for_text crashheld "spokes in the TARGET galaxy: 7"
kill -SEGV "$(cat "$work/crashheld.pid")"
wait_for_exit crashheld &&
  check_eq "exit code after SIGSEGV" $((128 + $(kill -l SEGV))) "$(cat "$work/crashheld.rc")"
check_eq "the held line, then the crash line" \
  "nebulor: left out of the paste: 1 character that code page 437 cannot show|nebulor: the program crashed (SIGSEGV)" \
  "$(screen crashheld | grep 'nebulor:' | paste -sd '|')"
check_restored crashheld

# A stack overflow: the crash handler runs on a stack of its own, puts the
# terminal back, says so and dies of SIGSEGV.
program="$overflow" start overflow 100 30
wait_for_exit overflow && check_eq "exit code after a stack overflow" $((128 + $(kill -l SEGV))) "$(cat "$work/overflow.rc")"
check_eq "stack overflow: crash line" "nebulor: the program crashed (SIGSEGV)" "$(screen overflow | grep 'nebulor:')"
check_restored overflow

# Each emulator key tells what it did for a few seconds on a status line.
# With rows to spare below the text screen, the line takes the bottom one
# and the program's rows stay as they were.
# The screen less the blanks that end its rows: cells cleared after a
# longer line count as written.
trimmed_screen() { screen "$1" | sed 's/ *$//'; }
status_says() {  # session row pattern (extended): the whole row matches
  for _ in $(seq "$patience"); do
    trimmed_screen "$1" | sed -n "$2p" | LC_ALL=C.UTF-8 grep -qE -- "^$3\$" && return 0
    sleep 0.1
  done
  fail "$1: row $2 is [$(row "$1" "$2")], not [$3]"
  screen "$1"
}
start status 100 30 --pictures="$work/status-pictures"
wait_for_text status "Input the # of spokes"
dialog=$(screen status | head -n 25)
picture_name="$work/status-pictures/nebulor-[0-9]{8}-[0-9]{6}"
keys status C-] s
status_says status 30 "screenshot saved to $picture_name\.png"
# The path is long: beside the rate it would wrap onto a second row, so the
# next keys wait for it to go.
status_says status 30 ""
keys status C-] p
status_says status 30 "paused"
keys status C-] +
status_says status 30 "75 fps - paused( - .*)?"
keys status C-] -
status_says status 30 "60 fps - paused( - .*)?"
keys status C-] p
status_says status 30 "(60 fps - )?running( - .*)?"
keys status C-] r
status_says status 30 "(.* - )?recording to $picture_name\.mp4"
keys status C-] r
status_says status 30 "(.* - )?recording saved to $picture_name\.mp4"
check_eq "the dialog beside the status line" "$dialog" "$(screen status | head -n 25)"
# The news grows old and the line goes, the dialog waiting for a key.
status_says status 30 ""
check_eq "the dialog once the status line has gone" "$dialog" "$(screen status | head -n 25)"
keys status 'C-\'
wait_for_exit status && check_eq "exit code after the status keys" 0 "$(cat "$work/status.rc")"
check_restored status

# What the emulator says while the run goes on shows there too: a picture
# the key script asks for on a full disk.
start fulldisk 100 30 '"--keys=<text /dev/full>"'
status_says fulldisk 30 "cannot write /dev/full: No space left on device"
keys fulldisk 'C-\'
wait_for_exit fulldisk && check_eq "exit code after a file not written" 1 "$(cat "$work/fulldisk.rc")"

# Without a row to spare, the line covers the bottom row while it shows,
# and the row comes back as it was: in the dialog, and beside the picture,
# whose cells stay as they are drawn.
start covered 80 25
wait_for_text covered "Input the # of spokes"
dialog=$(screen covered)
keys covered C-] p
status_says covered 25 "paused"
check_eq "the dialog over the status line" "$(head -n 24 <<<"$dialog")" "$(screen covered | head -n 24)"
keys covered C-] p
status_says covered 25 "running"
for _ in $(seq "$patience"); do
  [ "$(screen covered)" == "$dialog" ] && break
  sleep 0.1
done
check_eq "the dialog's last row once the status line has gone" "$dialog" "$(screen covered)"
keys covered 'C-\'
wait_for_exit covered && check_eq "exit code after the covered status line" 0 "$(cat "$work/covered.rc")"
start overpicture 100 30
wait_for_text overpicture "Input the # of spokes"
accept_dialog overpicture
wait_for_picture overpicture
keys overpicture C-] p
status_says overpicture 30 "paused - frame [0-9]+ of [0-9]+⣀⣀.*"
keys overpicture C-] p
status_says overpicture 30 "          ⣇⣀⣀.*"
keys overpicture Escape
wait_for_exit overpicture && check_eq "exit code after the status over a picture" 0 "$(cat "$work/overpicture.rc")"

# In a terminal of 20x5 every line is wrapped to the width: what the
# terminal needs, in the middle, and a message on the status line, which
# covers it for a few seconds.
start tiny 100 30
wait_for_text tiny "Input the # of spokes"
tm resize-window -t tiny -x 20 -y 5
needs="  Nebulor needs at|least 80 columns and|      10 rows"
status_says tiny 3 "least 80 columns and"
check_eq "the size needed at 20x5" "|$needs|" "$(trimmed_screen tiny | paste -sd '|')"
tm set-buffer -b pasted $'\xe2\x82\xac'
tm paste-buffer -p -d -b pasted -t tiny
status_says tiny 2 "left out of the"
check_eq "a message at 20x5" "|left out of the|paste: 1 character|that code page 437|cannot show" \
  "$(trimmed_screen tiny | paste -sd '|')"
status_says tiny 3 "least 80 columns and"
check_eq "the size needed at 20x5 after the message" "|$needs|" "$(trimmed_screen tiny | paste -sd '|')"
keys tiny 'C-\'
wait_for_exit tiny && check_eq "exit code at 20x5" 0 "$(cat "$work/tiny.rc")"
check_restored tiny

[ "$failures" -eq 0 ] && echo "all terminal runs passed"
exit $((failures > 0))
