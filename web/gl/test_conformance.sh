#!/usr/bin/env bash
# The GL conformance test of the GL 1.x layer: the same scene drawn by the native GL (Mesa's llvmpipe
# under Xvfb, through GLUT) and by the layer in headless Chromium, compared at sample points.
# Usage: web/gl/test_conformance.sh BUILD_WEB_DIR, an emscripten build of the project (or of web/gl
# alone); builds its gl_conformance page there if it is not built. Needs chromium, a C++ compiler
# with GLUT, and puppeteer-core in tools/web/node_modules (tools/setup.sh web). Exits 0 when every
# sample agrees within a few levels and the build calls no GL function the layer does not define,
# 1 otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_WEB_DIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)

# The page: in the folder of web/gl's targets, wherever that build put them. Emscripten's optimiser
# of the JavaScript it writes needs Debian's acorn (node-acorn), which a Node.js of its own does not
# look for.
NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs" cmake --build "$build" --target gl_conformance >/dev/null
page=$(dirname "$(find "$build" -name gl_conformance.wasm -print -quit)")
if ! [ -f "$page/conformance.html" ]; then
  echo "test_conformance.sh: no conformance page in $build" >&2
  exit 1
fi

# Every GL and GLU function that the build's libraries and the page call is the layer's own: one it
# does not define would be taken from emscripten's JavaScript GL instead, past the layer's state.
layer=$(find "$build" -name libpolyvista_web_gl.a -print -quit)
others=$(find "$build" \( -name '*.a' ! -name 'libpolyvista_web_gl*.a' \) -o \( -path '*gl_conformance.dir*' -name '*.o' \))
# shellcheck disable=SC2086
missing=$(comm -23 <(emnm -u $others 2>/dev/null | grep -oE '\bglu?[A-Z][A-Za-z0-9]*$' | sort -u) \
  <(emnm --defined-only "$layer" | awk '$2 == "T" { print $3 }' | sort -u))
if [ -n "$missing" ]; then
  echo "test_conformance.sh: GL functions called in $build that the layer does not define: ${missing//$'\n'/ }" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -std=c++17 -O1 -I"$root" "$here/conformance_native.cpp" "$here/conformance_scene.cpp" -o "$work/native" \
  -lglut -lGLU -lGL
"$root/tools/with-xvfb.sh" "$work/native" >"$work/native.txt"
node "$here/conformance_driver.js" "$page" "$work/native.txt" "$root/tools/web"
