#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the terminal host's cost: the animation of 1500 stars at 60 fps in
# a 100x30 tmux for SECONDS (10 by default); prints the CPU time the program
# used and the bytes it wrote to the terminal a frame; with RUNS=N, N runs
# one after another and their medians.
# The scene is one of
#   default    10 spokes of 150 stars, the intruder far away: the disk only
#              turns, and most cells stay as they were from frame to frame
#   encounter  30 spokes of 50 stars, an intruder of the disk's mass at
#              X = -60, Y = 25: the stars scatter, and many cells change
# or --keys=SCRIPT, a key script of one's own that fills the dialog.
# Usage: measure-terminal-cpu.sh [--scene=default|encounter|--keys=SCRIPT] [path/to/nebulor]
set -euo pipefail
cd "$(dirname "$0")/.."
keys='<BS><BS>10<Enter><BS><BS>150<Enter*8>'
case "${1:-}" in
  --scene=default) shift ;;
  --scene=encounter)
    keys='<C-x>30<Enter><C-x>50<Enter><C-x>1<Enter><C-x>-60<Enter><C-x>25<Enter><Enter*4>'
    shift
    ;;
  --keys=*)
    keys=${1#--keys=}
    shift
    ;;
  --scene=* | -*)
    echo "usage: $0 [--scene=default|encounter|--keys=SCRIPT] [path/to/nebulor]" >&2
    exit 2
    ;;
esac
nebulor=$(realpath "${1:-build/release/nebulor}")
seconds=${SECONDS_TO_RUN:-10}
runs=${RUNS:-1}
work=$(mktemp -d)
socket="nebulor-cpu-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
# tmux leaves its socket behind once the server has gone.
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work" "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"' EXIT

# The key script goes through a file, so that no quote in it reaches a shell.
printf '%s' "$keys" >"$work/keys"
cat >"$work/run.sh" <<SH
bash -c 'echo \$\$ >"$work/pid"; exec "$nebulor" --video=terminal --fps=60 --keys=@"$work/keys"'
exec sleep 600
SH
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# One run: its share of a core in percent and its bytes a frame, on a line.
measure() {
  rm -f "$work/pid" "$work/out"
  tm new-session -d -s cpu -x 100 -y 30 "env LANG=C.UTF-8 TERM=tmux-256color bash --norc --noprofile $work/run.sh"
  for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
  local pid before after
  pid=$(cat "$work/pid")
  sleep 2  # the dialog is typed and the animation under way
  tm pipe-pane -t cpu -o "cat >'$work/out'"
  before=$(ticks "$pid")
  sleep "$seconds"
  after=$(ticks "$pid")
  tm pipe-pane -t cpu
  kill -TERM "$pid"
  tm kill-session -t cpu
  awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v b="$(stat -c %s "$work/out")" \
    'BEGIN { printf "%.1f %.0f\n", 100 * t / hz / s, b / s / 60 }'
}

# RUNS runs, one after the other; with more than one, their medians.
for run in $(seq "$runs"); do
  read -r cpu bytes < <(measure)
  echo "$cpu $bytes" >>"$work/results"
  printf 'CPU: %.1f%% of a core over %d s; terminal output: %d bytes a frame at 60 fps\n' "$cpu" "$seconds" "$bytes"
done
if [ "$runs" -gt 1 ]; then
  median() { cut -d' ' -f"$1" "$work/results" | sort -g | awk '{v[NR] = $1} END {
    print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  printf 'median of %d runs: %.1f%% of a core, %d bytes a frame\n' "$runs" "$(median 1)" "$(median 2)"
fi
