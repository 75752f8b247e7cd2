#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The animation in xterm on a virtual X display, with xterm's own white
# background: a screenshot of the display must show the views on black with
# their white frames. Usage: xterm_e2e.sh path/to/nebulor
set -u
nebulor=$1
for tool in Xvfb xterm xwd python3; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
start_xvfb 1024x768x24

# No X resources: xterm as it starts, black on white.
cat >"$work/run.sh" <<SH
echo "\$WINDOWID" >"$work/window"
bash -c 'echo \$\$ >"$work/pid"; exec "$nebulor" --video=terminal --keys="<Enter*9>" 2>"$work/err"'
echo \$? >"$work/rc"
SH
xterm -xrm '' -geometry 100x30+0+0 -e env LANG=C.UTF-8 bash --norc --noprofile "$work/run.sh" &
children+=($!)

# Counts the black pixels of a screenshot of xterm's window (or of the one
# named), and the white ones beside black (the views' frames).
screenshot() {
  xwd -id "${1:-$(cat "$work/window")}" -silent >"$work/shot.xwd" 2>/dev/null || return 1
  python3 - "$work/shot.xwd" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
fields = struct.unpack(">25I", data[:100])
header_size, width, height, byte_order, bits_per_pixel, bytes_per_line, ncolors = (
    fields[0], fields[4], fields[5], fields[7], fields[11], fields[12], fields[19])
if bits_per_pixel != 32:
    sys.exit(f"{bits_per_pixel} bits a pixel")
pixels = data[header_size + 12 * ncolors:]
order = "<" if byte_order == 0 else ">"
black = white = framed = covered = 0
for y in range(height):
    row = struct.unpack_from(f"{order}{width}I", pixels, y * bytes_per_line)
    rgb = [((p >> 16) & 255, (p >> 8) & 255, p & 255) for p in row]
    for x, c in enumerate(rgb):
        if c == (0, 0, 0):
            black += 1
        elif c == (255, 255, 255):
            white += 1
            if 0 < x < width - 1 and rgb[x - 1] == (0, 0, 0) or x + 1 < width and rgb[x + 1] == (0, 0, 0):
                framed += 1
print(f"black={black} white={white} framed={framed}")
PY
}

for _ in $(seq $((300 * slowness))); do
  [ -s "$work/pid" ] && break
  sleep 0.1
done
[ -s "$work/pid" ] || fail "the program did not start in xterm"
[ -s "$work/window" ] || fail "xterm told no window"

# The animation: most of the screen black, and white frame dots beside it.
seen=
deadline=$((SECONDS + 60 * slowness))
while [ "$SECONDS" -lt "$deadline" ]; do
  counts=$(screenshot) || fail "no screenshot"
  [[ $counts =~ black=([0-9]+)\ white=([0-9]+)\ framed=([0-9]+) ]] || fail "screenshot: $counts"
  if [ "${BASH_REMATCH[1]}" -gt 100000 ] && [ "${BASH_REMATCH[3]}" -gt 1000 ]; then
    seen=$counts
    break
  fi
  sleep 0.2
done
[ -n "$seen" ] || fail "no views on black with white frames in xterm: $counts"
echo "ok: the views are black with white frames in a white xterm ($seen)"

kill -TERM "$(cat "$work/pid")"
for _ in $(seq $((300 * slowness))); do
  [ -s "$work/rc" ] && break
  sleep 0.1
done
[ "$(cat "$work/rc" 2>/dev/null)" == 0 ] || fail "exit code after SIGTERM: $(cat "$work/rc" 2>/dev/null) $(cat "$work/err")"

# Asked what it shows, xterm as a VT340 answers sixel graphics, and gets
# sixel pictures; as it starts, it names none, and gets braille. What the
# program wrote is in xterm's log of the run.
pictures_run() {  # name xterm-options...
  local name=$1 run=$work/$1
  shift
  mkdir "$run"
  cat >"$run/run.sh" <<SH
echo "\$WINDOWID" >"$run/window"
bash -c 'echo \$\$ >"$run/pid"; exec "$nebulor" --video=terminal --keys="<Enter*9>" 2>"$run/err"'
echo \$? >"$run/rc"
SH
  xterm -xrm '' "$@" -geometry 100x30+0+0 -l -lf "$run/log" -e env LANG=C.UTF-8 bash --norc --noprofile "$run/run.sh" &
  children+=($!)
  for _ in $(seq 300); do
    [ -s "$run/pid" ] && [ -s "$run/window" ] && break
    sleep 0.1
  done
  [ -s "$run/pid" ] || fail "$name: the program did not start in xterm"
  local counts= deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    counts=$(screenshot "$(cat "$run/window")") || fail "$name: no screenshot"
    [[ $counts =~ black=([0-9]+)\ white=([0-9]+)\ framed=([0-9]+) ]] || fail "$name: screenshot: $counts"
    [ "${BASH_REMATCH[1]}" -gt 100000 ] && [ "${BASH_REMATCH[3]}" -gt 1000 ] && break
    counts=
    sleep 0.2
  done
  [ -n "$counts" ] || fail "$name: no views on black with white frames: $(cat "$run/err")"
  kill -TERM "$(cat "$run/pid")"
  for _ in $(seq 300); do
    [ -s "$run/rc" ] && break
    sleep 0.1
  done
  [ "$(cat "$run/rc" 2>/dev/null)" == 0 ] || fail "$name: exit code after SIGTERM: $(cat "$run/rc" 2>/dev/null)"
}
sixels() { LC_ALL=C grep -c $'\eP0;0;' "$work/$1/log"; }
braille() { LC_ALL=C grep -cP '\xe2[\xa0-\xa3]' "$work/$1/log"; }

pictures_run vt340 -ti vt340
[ "$(sixels vt340)" -gt 0 ] || fail "no sixel pictures in xterm -ti vt340"
[ "$(braille vt340)" == 0 ] || fail "braille in xterm -ti vt340"
echo "ok: xterm -ti vt340 shows sixel pictures"

pictures_run plain
[ "$(sixels plain)" == 0 ] || fail "sixel pictures in an xterm that shows none"
[ "$(braille plain)" -gt 0 ] || fail "no braille in an xterm that shows no sixel"
echo "ok: an xterm without sixel shows braille"

echo "all xterm runs passed"
