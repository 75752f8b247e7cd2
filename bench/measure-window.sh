#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures the processor time the window host takes on a virtual X display
# (software drawing) while the animation runs at 60 fps with 1500 stars: for
# each --scale in SCALES (1 2 3 by default) each program given runs in turn,
# and each run shows the share of one core over SECONDS_TO_RUN seconds (10 by
# default) after a second of warm-up, from the process's user and system
# time, with its peak resident memory and thread count. Give two programs to
# compare them in one run; measure-idle.sh measures the window at rest.
# Usage: measure-window.sh [path/to/nebulor ...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/scratch.sh
[ $# -gt 0 ] || set -- build/release/nebulor
seconds=${SECONDS_TO_RUN:-10}
start_xvfb 2600x2000x24
xvfb_only=("${children[@]}")

# 30 spokes of 50 stars and an intruder on its way in.
animation='30<Enter>50<Enter>0.75<Enter>-60.00<Enter>25.00<Enter>8.00<Enter>0.40<Enter>-0.15<Enter>-0.05<Enter>'
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# measure SCALE PROGRAM
measure() {
  "$2" --video=window --scale="$1" --fps=60 --keys="$animation" >"$work/out" 2>"$work/err" &
  pid=$!
  children+=("$pid")
  sleep 1
  [ -e "/proc/$pid" ] || fail "$2 ended before it could be measured"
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
  children=("${xvfb_only[@]}")  # the cleanup's kill of an ended run would fail
  awk -v t=$((after - before)) -v hz="$ticks" -v ns=$((end - begin)) -v scale="$1" -v prog="$2" \
    -v threads="$threads" -v peak="$peak" 'BEGIN {
    printf "scale %d  %-28s %5.1f%% of a core  peak RSS %3d MB  %2d threads\n", scale, prog,
      100 * t / hz / (ns / 1e9), peak / 1024, threads
  }'
}

for scale in ${SCALES:-1 2 3}; do
  for nebulor in "$@"; do measure "$scale" "$nebulor"; done
done
