#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures what recording an MP4 costs at 60 fps with 1500 stars: in the
# window on a virtual X display, the share of one core over SECONDS_TO_RUN
# seconds (10 by default) and how many of the frames each second shows the
# video keeps; headless, which runs unpaced, how fast it records FRAMES
# frames (1800 by default) and the share of a core it takes meanwhile.
# Usage: measure-recording.sh [path/to/nebulor]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/scratch.sh
nebulor=${1:-build/release/nebulor}
seconds=${SECONDS_TO_RUN:-10}
frames=${FRAMES:-1800}

# 30 spokes of 50 stars and an intruder on its way in.
animation='30<Enter>50<Enter>0.75<Enter>-60.00<Enter>25.00<Enter>8.00<Enter>0.40<Enter>-0.15<Enter>-0.05<Enter>'
ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
video_frames() {
  ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"
}

start_xvfb 1600x1200x24
"$nebulor" --video=window --fps=60 --record="$work/window.mp4" --keys="$animation" >"$work/out" 2>"$work/err" &
pid=$!
children+=("$pid")
begin=$(date +%s%N)
sleep "$seconds"
[ -e "/proc/$pid" ] || fail "the window run ended before it could be measured: $(cat "$work/err")"
used=$(cpu_ticks "$pid")
end=$(date +%s%N)
kill -TERM "$pid"
wait "$pid" || true
grep -q "could not keep up" "$work/err" && fail "the recording stopped: $(cat "$work/err")"
kept=$(video_frames "$work/window.mp4")
awk -v t="$used" -v hz="$ticks" -v ns=$((end - begin)) -v kept="$kept" 'BEGIN {
  s = ns / 1e9
  printf "window, 60 fps MP4: %5.1f%% of a core; %d frames in %.2f s of run: %.1f a second (dialog included)\n",
    100 * t / hz / s, kept, s, kept / s
}'

TIMEFORMAT='%R %U %S'
{ time "$nebulor" --video=headless --record="$work/headless.mp4" --keys="$animation<wait $frames>" \
  >/dev/null 2>"$work/headless.err"; } 2>"$work/time"
read -r real user sys <"$work/time"
recorded=$(video_frames "$work/headless.mp4")
awk -v real="$real" -v user="$user" -v sys="$sys" -v n="$recorded" 'BEGIN {
  printf "headless, unpaced MP4: %d frames in %.2f s: %.0f frames a second, %5.1f%% of a core\n",
    n, real, n / real, 100 * (user + sys) / real
}'
