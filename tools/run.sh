#!/usr/bin/env bash
# Installs what is missing, builds the fullest program of the series (or the one named) and starts it
# in the folder of the sample assets, so that the dialog opens there and the sample textures are found.
#   tools/run.sh [PROGRAM]    PROGRAM: example_shell ... example_bumpmap (default example_bumpmap)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-example_bumpmap}
build="$root/build"

if [ ! -f "$root/programs/$program.cpp" ]; then
  echo "There is no program called $program. The programs, in the order of the series:" >&2
  # The stage table of CMakeLists.txt lists them in order, each with its mesh module.
  sed -n '/^set(POLYVISTA_STAGES/,/^)/s/^  \(example_[a-z]*\) .*/  \1/p' "$root/CMakeLists.txt" >&2
  exit 2
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The program opens a window, and there is no display here (DISPLAY is not set)." >&2
  echo "Run this from a terminal of a desktop session, or over ssh with X forwarding (ssh -X)." >&2
  exit 2
fi

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target "$program"
cd "$root/assets"
exec "$build/bin/$program"
