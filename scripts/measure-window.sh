#!/usr/bin/env bash
# Measures the processor time the window host takes on a virtual X display
# (software drawing): the animation at 60 fps with 1500 stars at each --scale
# in SCALES (1 2 3 by default), then the dialog waiting for a key at
# --scale=2. Each program given runs in turn for each case, and each run
# shows the share of one core over SECONDS (10 by default) after a second of
# warm-up, from the process's user and system time, with its peak resident
# memory and thread count. Give two programs to compare them in one run.
# Usage: measure-window.sh [path/to/nebulor ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/e2e.sh
[ $# -gt 0 ] || set -- build/release/nebulor
seconds=${SECONDS_TO_RUN:-10}
start_xvfb 2600x2000x24

# 30 spokes of 50 stars and an intruder on its way in.
animation='30<Enter>50<Enter>0.75<Enter>-60.00<Enter>25.00<Enter>8.00<Enter>0.40<Enter>-0.15<Enter>-0.05<Enter>'
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure WHAT SCALE KEYS PROGRAM
measure() {
  "$4" --video=window --scale="$2" --fps=60 --keys="$3" >"$work/out" 2>"$work/err" &
  pid=$!
  children+=("$pid")
  sleep 1
  [ -e "/proc/$pid" ] || fail "$4 ended before it could be measured"
  local before begin after end threads peak
  before=$(cpu_ticks "$pid")
  begin=$(date +%s%N)
  sleep "$seconds"
  after=$(cpu_ticks "$pid")
  end=$(date +%s%N)
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  kill -TERM "$pid"
  wait "$pid" || true
  awk -v t=$((after - before)) -v hz="$ticks" -v ns=$((end - begin)) -v what="$1" -v scale="$2" -v prog="$4" \
    -v threads="$threads" -v peak="$peak" 'BEGIN {
    printf "%-9s scale %d  %-28s %5.1f%% of a core  peak RSS %3d MB  %2d threads\n", what, scale, prog,
      100 * t / hz / (ns / 1e9), peak / 1024, threads
  }'
}

for scale in ${SCALES:-1 2 3}; do
  for nebulor in "$@"; do measure animation "$scale" "$animation" "$nebulor"; done
done
for nebulor in "$@"; do measure dialog 2 "" "$nebulor"; done
