#!/usr/bin/env bash
# Installs what is missing for building and running (tools/setup.sh run; nothing of the tests), builds
# the fullest program of the series (or the one named) without the tests and starts it in the folder
# of the sample assets, so that the dialog opens there and the sample textures are found.
#   tools/run.sh [PROGRAM]    PROGRAM: example_shell ... example_bumpmap (default example_bumpmap)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-example_bumpmap}
build="$root/build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The program opens a window, and there is no display here (DISPLAY is not set)." >&2
  echo "Run this from a terminal of a desktop session, or over ssh with X forwarding (ssh -X)." >&2
  exit 2
fi

"$root/tools/setup.sh" run
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOLYVISTA_TESTS=OFF >/dev/null
# The configure step writes the programs of the series, in order, one a line.
if ! grep -qx "$program" "$build/programs.txt"; then
  echo "There is no program called $program. The programs, in the order of the series:" >&2
  sed 's/^/  /' "$build/programs.txt" >&2
  exit 2
fi
cmake --build "$build" -j "$(nproc)" --target "$program"
cd "$root/assets"
exec "$build/bin/$program"
