#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the terminal host's cost: the animation of 1500 stars (10 spokes
# of 150) at 60 fps in a 100x30 tmux for SECONDS (10 by default); prints the
# CPU time the program used and the bytes it wrote to the terminal a second.
# Usage: measure-terminal-cpu.sh [path/to/nebulor]
set -euo pipefail
cd "$(dirname "$0")/.."
nebulor=$(realpath "${1:-build/release/nebulor}")
seconds=${SECONDS_TO_RUN:-10}
work=$(mktemp -d)
socket="nebulor-cpu-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null; rm -rf "$work"' EXIT

cat >"$work/run.sh" <<SH
bash -c 'echo \$\$ >"$work/pid"; exec "$nebulor" --video=terminal --fps=60 --keys="<BS><BS>10<Enter><BS><BS>150<Enter*8>"'
exec sleep 600
SH
tm new-session -d -s cpu -x 100 -y 30 "env LANG=C.UTF-8 TERM=tmux-256color bash --norc --noprofile $work/run.sh"
for _ in $(seq 100); do [ -s "$work/pid" ] && break; sleep 0.1; done
pid=$(cat "$work/pid")
sleep 2  # the dialog is typed and the animation under way
tm pipe-pane -t cpu -o "cat >'$work/out'"
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
tm pipe-pane -t cpu
kill -TERM "$pid"
bytes=$(stat -c %s "$work/out")
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v b="$bytes" 'BEGIN {
  printf "CPU: %.2f s in %d s (%.0f%% of a core); terminal output: %.0f bytes a second, %.0f a frame at 60 fps\n",
    t / hz, s, 100 * t / hz / s, b / s, b / s / 60
}'
