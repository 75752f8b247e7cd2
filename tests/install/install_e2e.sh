#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build with cmake --install into a temporary prefix and checks
# what a user gets: the binary run from elsewhere, the manual page, desktop
# entry, icons, metainfo and bash completion, all agreeing on the version and
# the options, and the message box of a failed start from the desktop.
#   install_e2e.sh BUILD_DIR VERSION
set -u
build=$1
version=$2

source "$(dirname "$0")/../../scripts/lib/scratch.sh"
for tool in desktop-file-validate appstreamcli man Xvfb xwininfo xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
nebulor=$prefix/bin/nebulor
share=$prefix/share
for file in bin/nebulor share/man/man6/nebulor.6.gz share/applications/org.nebulor.Nebulor.desktop \
  share/metainfo/org.nebulor.Nebulor.metainfo.xml share/bash-completion/completions/nebulor \
  share/doc/nebulor/copyright share/doc/nebulor/changelog.gz; do
  [ -s "$prefix/$file" ] || fail "$file is not installed"
done
echo "ok: everything is installed under the prefix"

# From a folder of its own, away from the source and build trees.
mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1
"$nebulor" --video=headless --adapter=hercules --keys='<Enter*9>' >out 2>err
rc=$?
[ "$rc" -eq 0 ] || fail "the refused adapter ended with $rc: $(cat err)"
[ "$(tail -n 1 out)" = "Sorry.  Program requires either CGA, EGA, or VGA." ] ||
  fail "the refusal was not the last line: '$(tail -n 3 out)'"
"$nebulor" --video=headless --keys='<Enter*8><shot dialog.png>' >/dev/null 2>err || fail "the shot run failed: $(cat err)"
[ "$(head -c 8 dialog.png | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the text screen shot is no PNG"
echo "ok: the installed binary runs headless from another folder"

# One version everywhere.
[ "$("$nebulor" --version | head -n 1)" = "nebulor $version" ] || fail "--version says '$("$nebulor" --version)'"
grep -q "<release version=\"$version\"" "$share/metainfo/org.nebulor.Nebulor.metainfo.xml" ||
  fail "the metainfo lacks release $version"
zcat "$share/doc/nebulor/changelog.gz" | head -n 1 | grep -q "^nebulor ($version)" ||
  fail "the changelog does not start with $version"
MANWIDTH=80 man --warnings -l "$share/man/man6/nebulor.6.gz" >man.txt 2>man.err
rc=$?
[ "$rc" -eq 0 ] && [ ! -s man.err ] || fail "man --warnings gave $rc: $(cat man.err)"
grep -q "Nebulor $version" man.txt || fail "the manual page does not name version $version"
# One release date too, whatever day the build ran.
released=$(sed -n 's/.*<release version="[^"]*" date="\([0-9-]*\)".*/\1/p' "$share/metainfo/org.nebulor.Nebulor.metainfo.xml")
[ -n "$released" ] && [ "$(tail -n 1 man.txt | awk '{print $3}')" = "$released" ] ||
  fail "the manual page is dated '$(tail -n 1 man.txt)', the release '$released'"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS "KEY SCRIPTS" "EMULATOR KEYS" "EXIT STATUS" FILES EXAMPLES; do
  grep -q "^$section\$" man.txt || fail "the manual page lacks $section"
done
echo "ok: the manual page shows without warnings; one version $version in it, --version, metainfo and changelog"

# The headless examples run as a reader copies them from an 80-column manual:
# a command ends at its line's end unless the line ends in "\".
awk '/^[A-Z]/ { examples = ($0 == "EXAMPLES") ; next }
     examples && ($1 == "nebulor" || joined) {
       sub(/^ +/, ""); printf "%s%s", $0, (/\\$/ ? "\n" : "\0"); joined = /\\$/ }' man.txt |
  grep -z -- '--video=headless' >examples
[ -s examples ] || fail "the manual page has no headless example"
mkdir "$work/examples"
while IFS= read -r -d '' example; do
  (cd "$work/examples" && PATH="$prefix/bin:$PATH" bash -c "$example") >/dev/null 2>err ||
    fail "the manual's example fails: $example"
done <examples
echo "ok: the manual page's headless examples run as printed"

desktop-file-validate "$share/applications/org.nebulor.Nebulor.desktop" >desktop.out 2>&1 ||
  fail "desktop-file-validate: $(cat desktop.out)"
[ ! -s desktop.out ] || fail "desktop-file-validate: $(cat desktop.out)"
exec_line=$(sed -n 's/^Exec=//p' "$share/applications/org.nebulor.Nebulor.desktop")
[ -x "$prefix/bin/${exec_line%% *}" ] || fail "the desktop entry starts '$exec_line', not an installed binary"
icon=$(sed -n 's/^Icon=//p' "$share/applications/org.nebulor.Nebulor.desktop")
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x${size}/apps/$icon.png
  [ -s "$png" ] || fail "no $size px icon"
  # The width and height of the PNG header, big-endian at bytes 16 and 20.
  side="0 0 $((size >> 8)) $((size & 255))"
  [ "$(od -An -j16 -N8 -tu1 "$png" | xargs)" = "$side $side" ] || fail "$png is not $size x $size"
done
appstreamcli validate --no-net "$share/metainfo/org.nebulor.Nebulor.metainfo.xml" >appstream.out 2>&1 ||
  fail "appstreamcli validate: $(cat appstream.out)"
echo "ok: the desktop entry, its icons and the metainfo are valid"

# Every option of --help, "=" kept for those that take a value.
options=$("$nebulor" --help | grep -oE '^ +(-h, )?--[a-z-]+=?' | grep -oE -- '--[a-z-]+=?' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 9 ] || fail "--help lists only: $options"
for option in $options; do
  grep -qe "${option%=}" man.txt || fail "the manual page lacks ${option%=}"
done
echo "ok: the manual page names every option of --help"

# Completion as bash does it: COMP_WORDS split at "=" as readline splits them;
# a file name is offered with the folders it may be in.
touch run.gif run.mkv notes.txt
mkdir shots
cat >complete.sh <<'SCRIPT'
source /usr/share/bash-completion/bash_completion
source "$1"
compopt() { :; }  # no readline here to take the options
complete_line() {
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  read -ra COMP_WORDS <<<"$2"
  [[ $2 == *' ' ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _nebulor nebulor "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  # Sorted, as readline shows them.
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}
while IFS='|' read -r line words expected; do
  got=$(complete_line "$line" "$words")
  [ "$got" = "$expected" ] || { echo "'$line' completes to '$got', not '$expected'"; exit 1; }
done
SCRIPT
cat >cases <<'CASES'
nebulor --ad|nebulor --ad|--adapter=
nebulor --f|nebulor --f|--fps= --fullscreen
nebulor --ve|nebulor --ve|--version
nebulor --adapter=h|nebulor --adapter = h|hercules
nebulor --adapter e|nebulor --adapter e|ega ega-mono ega64
nebulor --video=|nebulor --video = |auto headless terminal window
nebulor --record=|nebulor --record = |run.gif run.mkv shots
nebulor --keys=@no|nebulor --keys = @no|@notes.txt
nebulor --record-format=w|nebulor --record-format = w|webm
nebulor --pictures=|nebulor --pictures = |shots
nebulor --keys=<E|nebulor --keys = <E|
CASES
# An option's whole name offers it and the longer ones it begins.
for option in $options; do
  offered=$(for other in $options; do [[ $other == "${option%=}"* ]] && echo "$other"; done | LC_ALL=C sort | paste -sd ' ')
  echo "nebulor ${option%=}|nebulor ${option%=}|$offered"
done >>cases
bash complete.sh "$share/bash-completion/completions/nebulor" <cases >complete.out 2>&1 || fail "$(cat complete.out)"
echo "ok: bash completes every option of --help and the values"

# A failed start from the desktop entry: no terminal, a display, a bad option.
start_xvfb 1024x768x24
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
message_box() { xwininfo -root -tree | awk '$2 == "\"Nebulor\":" { print $1; exit }'; }

# shellcheck disable=SC2086 # the entry's words, as a launcher splits them
$prefix/bin/$exec_line --adaptr=ega </dev/null >out 2>err &
pid=$!
children+=("$pid")
box=
for _ in $(seq 100); do
  box=$(message_box)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no message box appeared for the bad option: $(cat err)"
kill -0 "$pid" 2>/dev/null || fail "the run ended before its message box was dismissed"
xdotool windowfocus --sync "$box" key Return
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Return did not dismiss the message box"
wait "$pid"
rc=$?
[ "$rc" -eq 2 ] || fail "the bad option ended with $rc"
[ "$(cat err)" = "nebulor: unknown option '--adaptr' (see --help)" ] || fail "standard error held '$(cat err)'"
echo "ok: a failed start with no terminal shows a message box and still exits 2"

"$nebulor" --video=headless --adapter=tandy </dev/null >out 2>err
rc=$?
[ "$rc" -eq 2 ] && [ "$(wc -l <err)" -eq 1 ] || fail "the headless usage error gave $rc and '$(cat err)'"
[ -z "$(message_box)" ] || fail "a headless run opened a message box"
echo "ok: a headless run reports on standard error alone"
