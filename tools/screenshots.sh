#!/usr/bin/env bash
# Makes the pictures of the README again, each on a private X server, with tools/screenshot.sh.
#
#   tools/screenshots.sh [--out FOLDER] [PROGRAM ...]
#
# Each picture is FOLDER/PROGRAM.png, FOLDER being docs/images unless --out names another. With
# programs named, only their pictures are made; a named program without a picture here is an error.
# Each picture is a fresh run of its program with the file and the drags, zooms and keys of its line
# below, which its stage page in docs/stages/ gives in words.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shot="$root/tools/screenshot.sh"
images="$root/docs/images"

if [ "${1:-}" = "--out" ]; then
  [ $# -ge 2 ] || { sed -n '4,7p' "$0" | sed 's/^# \{0,1\}//'; exit 2; }
  images=$2
  shift 2
fi
wanted=("$@")
made=()

# Makes PROGRAM's picture with the rest of the arguments (tools/screenshot.sh's), when it is wanted.
picture() {
  local program=$1
  shift
  if [ ${#wanted[@]} -gt 0 ] && ! [[ " ${wanted[*]} " == *" $program "* ]]; then return 0; fi
  "$shot" "$program" "$images/$program.png" "$@"
  made+=("$program")
}

mkdir -p "$images"
picture example_shell
picture example_points torus.obj
picture example_triangles cube.obj
picture example_polygons torus.obj
picture example_fan dodecahedron.obj
picture example_tokens --drag "-30 20" mixed_corners.obj
picture example_modes dodecahedron.obj
picture example_vbo torus.obj
picture example_tangents --zoom 200 brick_tower.obj
picture example_bumpmap --zoom 100 brick_wedge.obj

for program in "${wanted[@]}"; do
  if ! [[ " ${made[*]} " == *" $program "* ]]; then
    echo "screenshots.sh: no picture is made of $program" >&2
    exit 1
  fi
done
