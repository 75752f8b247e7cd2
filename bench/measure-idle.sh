#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what the hosts cost while nothing on the screen moves: the window
# (on a virtual X display with a window manager) in the dialog, paused in the
# animation, hidden and minimised in the animation; the terminal (a 100x30
# tmux) in the dialog and paused in the animation. For each state and each
# program given, one run after the other in the same pass: the share of one
# core the process took over SECONDS_TO_RUN seconds (10 by default, after 3
# to settle), its wake-ups a second, its threads and its peak resident
# memory; and what the display server or tmux took meanwhile.
#   measure-idle.sh [path/to/nebulor ...]   (build/release/nebulor by default)
# The share is the scheduler's run time of every thread (/proc/PID/task/*/
# schedstat), exact where utime+stime count whole clock ticks.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || set -- build/release/nebulor
seconds=${SECONDS_TO_RUN:-10}
for tool in Xvfb xdotool tmux; do command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }; done

work=$(mktemp -d)
children=()
socket="nebulor-idle-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  for p in "${children[@]}"; do kill "$p" 2>/dev/null || true; done
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
children+=("$xvfb")
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
# Minimising needs a window manager; without one that state is left out.
wm=none
if command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  children+=($!)
  wm=openbox
  sleep 1
fi

# Nanoseconds the process's threads (or those of each pid given) have run.
run_ns() {
  local total=0 p t
  for p in "$@"; do
    for t in /proc/"$p"/task/*/schedstat; do
      read -r ns _ <"$t" 2>/dev/null && total=$((total + ns))
    done
  done
  echo "$total"
}
switches() {
  local total=0 t
  for t in /proc/"$1"/task/*/status; do
    total=$((total + $(awk '/ctxt_switches/ {s += $2} END {print s + 0}' "$t" 2>/dev/null || echo 0)))
  done
  echo "$total"
}
alive() { [ -e "/proc/$1" ] && [ "$(awk '{print $3}' "/proc/$1/stat")" != Z ]; }

# Measures pid (and the helper process beside it) for the run's seconds:
# prints the row of the table.
measure() {
  local state=$1 program=$2 pid=$3 helper=$4
  alive "$pid" || { printf '%-26s %-28s %s\n' "$state" "$program" "the run ended early"; return; }
  local ns0 sw0 hns0 ns1 sw1 hns1 threads hwm
  ns0=$(run_ns "$pid")
  sw0=$(switches "$pid")
  hns0=$(run_ns "$helper")
  sleep "$seconds"
  ns1=$(run_ns "$pid")
  sw1=$(switches "$pid")
  hns1=$(run_ns "$helper")
  threads=$(ls "/proc/$pid/task" | wc -l)
  hwm=$(awk '/VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status")
  awk -v state="$state" -v program="$program" -v ns=$((ns1 - ns0)) -v sw=$((sw1 - sw0)) -v hns=$((hns1 - hns0)) \
    -v s="$seconds" -v threads="$threads" -v hwm="$hwm" 'BEGIN {
      printf "%-26s %-28s %6.2f %% %8.1f %8d %6d MB %9.2f %%\n", state, program, 100 * ns / (s * 1e9), sw / s,
        threads, hwm, 100 * hns / (s * 1e9)
    }'
}

window_of() {
  local id
  for _ in $(seq 300); do
    id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Nebulor' 2>/dev/null | head -n 1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

window_state() {
  local state=$1 program=$2 keys=$3 action=$4 pid id
  "$program" --video=window --pictures="$work" --keys="$keys" >"$work/out" 2>"$work/err" &
  pid=$!
  children+=("$pid")
  id=$(window_of "$pid") || { printf '%-26s %-28s %s\n' "$state" "$program" "no window"; kill "$pid"; return; }
  sleep 2
  case $action in
    pause) xdotool windowfocus --sync "$id" key alt+Pause ;;
    hide) xdotool windowunmap --sync "$id" ;;
    minimise) xdotool windowminimize --sync "$id" ;;
  esac
  sleep 1
  measure "$state" "$program" "$pid" "$xvfb"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

terminal_state() {
  local state=$1 program=$2 keys=$3 action=${4:-none} pid server
  rm -f "$work/pid"
  tm new-session -d -x 100 -y 30 "env LANG=C.UTF-8 TERM=tmux-256color bash -c 'echo \$\$ >$work/pid; exec \
$(realpath "$program") --video=terminal --keys=\"$keys\" 2>$work/err'"
  for _ in $(seq 100); do
    [ -s "$work/pid" ] && break
    sleep 0.1
  done
  pid=$(cat "$work/pid")
  server=$(tm display -p '#{pid}')
  sleep 2
  [ "$action" = pause ] && tm send-keys 'C-]' p
  sleep 1
  measure "$state" "$program" "$pid" "$server"
  tm kill-server 2>/dev/null || true
}

printf '%-26s %-28s %8s %8s %8s %9s %11s\n' state program core wakes/s threads peak-rss "X or tmux"
for program in "$@"; do window_state "window: dialog" "$program" '<Enter*2>' none; done
for program in "$@"; do window_state "window: paused" "$program" '<Enter*9>' pause; done
for program in "$@"; do window_state "window: hidden, running" "$program" '<Enter*9>' hide; done
if [ "$wm" != none ]; then
  for program in "$@"; do window_state "window: minimised, running" "$program" '<Enter*9>' minimise; done
fi
for program in "$@"; do terminal_state "terminal: dialog" "$program" '<Enter*2>'; done
for program in "$@"; do terminal_state "terminal: paused" "$program" '<Enter*9>' pause; done
