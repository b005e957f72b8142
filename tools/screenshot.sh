#!/usr/bin/env bash
# Takes a screenshot of one program of the series on a private X server.
#
#   tools/screenshot.sh PROGRAM OUT.png [--drag "DX DY"] [--zoom DX] [--keys "KEYS"] ... [OBJ-FILE ...]
#
# The program starts in the sample assets folder; each OBJ file (relative to that folder, or a full
# path) is loaded with L through the console prompt; then, in the order given, each --drag turns the
# scene with a left drag of DX, DY pixels from the window's centre, each --zoom brings the scene
# DX / 5 units closer (a drag with the left and right buttons held), and each --keys presses keys
# (the arguments of "xdotool key": key names such as "d d d", or "--repeat 40 d" to move the light
# 40 steps); then the window is written to OUT.png.
# The program and the capture tool are built first in build/ (as tools/run.sh builds it), unless
# POLYVISTA_BUILD names a build folder whose bin/ already holds them.
# With POLYVISTA_WINDOWS_BUILD naming a Windows build folder in the repository, its PROGRAM.exe runs
# under Wine (tools/windows/wine.sh) instead, and each OBJ file is loaded with L through the open-file
# dialog: its full path typed with backslashes, then Return. The capture tool is still the Linux one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="${POLYVISTA_BUILD:-$root/build}/bin"

if [ $# -lt 2 ]; then
  sed -n '4,16p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
program=$1
out=$(realpath -m "$2")
shift 2
actions=()
files=()
while [ $# -gt 0 ]; do
  case "$1" in
    --keys | --drag | --zoom) actions+=("$1" "$2"); shift 2 ;;
    *) files+=("$1"); shift ;;
  esac
done

if [ -z "${POLYVISTA_SCREENSHOT_SERVER:-}" ]; then
  if [ -z "${POLYVISTA_BUILD:-}" ]; then
    # The private X server, the keys and the capture tool's zlib come with the test tools.
    "$root/tools/setup.sh" run test
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$root/build" -j "$(nproc)" --target "$program" pv-shot >/dev/null
  fi
  # Always a server of our own, so no other window can cover the picture.
  POLYVISTA_SCREENSHOT_SERVER=1 DISPLAY='' exec "$root/tools/with-xvfb.sh" "$0" "$program" "$out" \
    "${actions[@]}" "${files[@]}"
fi

work=$(mktemp -d)
trap 'kill "$app" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/input"
# An empty PATH folder: the program finds no dialog program and asks on the console.
mkdir "$work/nodialogs"
if [ -n "${POLYVISTA_WINDOWS_BUILD:-}" ]; then
  (cd "$root/assets" && exec "$root/tools/windows/wine.sh" "$POLYVISTA_WINDOWS_BUILD/bin/$program.exe" \
    <"$work/input" >"$work/stdout" 2>"$work/stderr") &
else
  (cd "$root/assets" && PATH="$work/nodialogs" exec "$bin/$program" <"$work/input" >"$work/stdout" 2>"$work/stderr") &
fi
app=$!
exec 3>"$work/input"
"$bin/pv-shot" --wait 20 "$work/first.png" >/dev/null
window=$(xdotool search --name '^Polyvista$' | head -n 1)
xdotool mousemove --window "$window" 600 460

# The open-file dialog of the Windows program: the visible window called "Open File" (none: empty).
dialogWindow() {
  xdotool search --onlyvisible --name '^Open File$' 2>/dev/null | head -n 1 || true
}

# Loads file into the Windows program through its dialog. No window manager gives the dialog the
# keyboard, so it is given it, and the program's window after the dialog has closed.
loadThroughDialog() {
  local path dialog=""
  path=$(cd "$root/assets" && "$root/tools/windows/wine.sh" --windows-path "$1")
  xdotool key l
  for _ in $(seq 200); do
    dialog=$(dialogWindow)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  [ -n "$dialog" ] || { echo "screenshot.sh: no open-file dialog appeared" >&2; exit 1; }
  xdotool windowfocus --sync "$dialog" type --delay 5 "$path"
  xdotool key Return
  for _ in $(seq 200); do
    [ -z "$(dialogWindow)" ] && break
    sleep 0.1
  done
  xdotool windowfocus --sync "$window"
}

count=0
for file in "${files[@]}"; do
  if [ -n "${POLYVISTA_WINDOWS_BUILD:-}" ]; then
    loadThroughDialog "$file"
    continue
  fi
  printf '%s\n' "$file" >&3
  xdotool key l
  count=$((count + 1))
  for _ in $(seq 600); do
    [ "$(grep -o 'Open File: ' "$work/stdout" | wc -l)" -ge "$count" ] && break
    sleep 0.1
  done
done
for ((i = 0; i < ${#actions[@]}; i += 2)); do
  case "${actions[i]}" in
    --drag)
      read -r dx dy <<<"${actions[i + 1]}"
      xdotool mousemove --window "$window" 320 240 mousedown 1 mousemove_relative --sync -- "$dx" "$dy" mouseup 1
      ;;
    --zoom)
      xdotool mousemove --window "$window" 200 240 mousedown 1 mousedown 3 \
        mousemove_relative --sync -- "${actions[i + 1]}" 0 mouseup 3 mouseup 1
      ;;
    --keys)
      # shellcheck disable=SC2086
      xdotool key --delay 5 ${actions[i + 1]}
      ;;
  esac
done
# The last input may still be drawing, more slowly in a sanitizer build or on a busy machine: capture
# until two pictures half a second apart are equal.
sleep 0.5
"$bin/pv-shot" "$work/shot.png"
for _ in $(seq 20); do
  sleep 0.5
  "$bin/pv-shot" "$work/again.png"
  cmp -s "$work/shot.png" "$work/again.png" && break
  mv "$work/again.png" "$work/shot.png"
done
cp "$work/shot.png" "$out"
cat "$work/stderr" >&2
echo "$out"
