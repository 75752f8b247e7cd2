#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Measures how the terminal host keeps time on a slow terminal: runs the
# animation for SECONDS (10 by default) in a terminal that reads RATE bytes a
# second (5000 by default), then ends it with SIGTERM, and compares the
# emulated time (the frames recorded, over the frame rate) with the time the
# run took. With STOP=N the terminal reads nothing for N seconds from the
# run's third second on, as a stopped terminal would.
# Usage: measure-slow-terminal.sh [path/to/nebulor]
set -euo pipefail
cd "$(dirname "$0")/.."
nebulor=${1:-build/release/nebulor}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$nebulor" "$work/run.mkv" "${SECONDS_TO_RUN:-10}" "${RATE:-5000}" "${STOP:-0}" <<'PY'
import fcntl, os, pty, signal, struct, sys, termios, time
nebulor, recording, seconds, rate, stop = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
pid, master = pty.fork()
if pid == 0:
    os.environ.update(TERM="xterm-256color", LANG="C.UTF-8")
    os.execv(nebulor, [nebulor, "--video=terminal", "--fps=60", "--record=" + recording])
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 30, 100, 0, 0))
start = time.monotonic()
os.write(master, b"\r" * 9)
read = 0
# Reads at the rate given, in slices of a twentieth of a second.
while time.monotonic() - start < seconds:
    time.sleep(0.05)
    now = time.monotonic() - start
    if 2 <= now < 2 + stop:
        continue
    allowed = int((now - min(stop, max(0, now - 2))) * rate) - read
    if allowed > 0:
        try:
            read += len(os.read(master, allowed))
        except OSError:
            break
os.kill(pid, signal.SIGTERM)
ended = time.monotonic()
while True:
    try:
        if not os.read(master, 65536):
            break
    except OSError:
        break
_, status = os.waitpid(pid, 0)
with open(recording + ".seconds", "w") as f:
    f.write(f"{ended - start:.3f}")
print(f"run: {ended - start:.2f} s, terminal read {read} bytes ({read / (ended - start):.0f} bytes/s), "
      f"exit code {os.waitstatus_to_exitcode(status)}")
PY
frames=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$work/run.mkv")
awk -v frames="$frames" -v seconds="$(cat "$work/run.mkv.seconds")" 'BEGIN {
  emulated = frames / 60
  printf "emulated: %d frames at 60 fps = %.2f s, %+.1f%% of the %.2f s run\n", frames, emulated, 100 * (emulated - seconds) / seconds, seconds
}'
