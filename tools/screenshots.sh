#!/usr/bin/env bash
# Makes the pictures of the README again, each on a private X server, with tools/screenshot.sh.
#
#   tools/screenshots.sh [--out FOLDER] [PROGRAM ...]
#
# Each picture is FOLDER/PROGRAM.png, FOLDER being docs/images unless --out names another. With
# programs named, only their pictures are made; a named program without a picture here is an error.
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
picture example_points --drag "40 60" torus.obj
picture example_triangles --drag "60 40" \
  --keys "--repeat 50 d" --keys "--repeat 20 q" --keys "--repeat 80 w" cube.obj
picture example_polygons --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" torus.obj
picture example_fan --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" dodecahedron.obj
picture example_tokens --drag "-60 30" \
  --keys "--repeat 40 a" --keys "--repeat 30 q" --keys "--repeat 60 w" mixed_corners.obj
picture example_modes --drag "30 20" \
  --keys "--repeat 20 d" --keys "--repeat 20 q" --keys "--repeat 100 w" dodecahedron.obj
picture example_vbo --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" torus.obj
picture example_tangents --drag "30 30" --zoom 110 \
  --keys "--repeat 70 w" brick_tower.obj
picture example_bumpmap --drag "-40 10" --zoom 100 \
  --keys "--repeat 20 d" brick_wedge.obj

for program in "${wanted[@]}"; do
  if ! [[ " ${made[*]} " == *" $program "* ]]; then
    echo "screenshots.sh: no picture is made of $program" >&2
    exit 1
  fi
done
