#!/usr/bin/env bash
# Makes every picture of the README again, each on a private X server, with tools/screenshot.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
shot="$root/tools/screenshot.sh"
images="$root/docs/images"

"$shot" example_shell "$images/example_shell.png"
"$shot" example_points "$images/example_points.png" --drag "40 60" torus.obj
"$shot" example_triangles "$images/example_triangles.png" --drag "60 40" \
  --keys "--repeat 50 d" --keys "--repeat 20 q" --keys "--repeat 80 w" cube.obj
"$shot" example_polygons "$images/example_polygons.png" --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" torus.obj
"$shot" example_fan "$images/example_fan.png" --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" dodecahedron.obj
"$shot" example_tokens "$images/example_tokens.png" --drag "-60 30" \
  --keys "--repeat 40 a" --keys "--repeat 30 q" --keys "--repeat 60 w" mixed_corners.obj
"$shot" example_modes "$images/example_modes.png" --drag "30 20" \
  --keys "--repeat 20 d" --keys "--repeat 20 q" --keys "--repeat 100 w" dodecahedron.obj
"$shot" example_vbo "$images/example_vbo.png" --drag "40 60" \
  --keys "--repeat 40 d" --keys "--repeat 10 q" --keys "--repeat 60 w" torus.obj
"$shot" example_tangents "$images/example_tangents.png" --drag "30 30" --zoom 110 \
  --keys "--repeat 70 w" brick_tower.obj
"$shot" example_bumpmap "$images/example_bumpmap.png" --drag "-40 10" --zoom 100 \
  --keys "--repeat 20 d" brick_wedge.obj
