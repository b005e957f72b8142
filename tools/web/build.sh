#!/usr/bin/env bash
# Builds the site of the series in the browser into build-web/site/: the ten stages as pages
# (example_NAME.html with its .js and .wasm, the samples and textures in polyvista_assets.data),
# index.html with the stages in order, and the lessons of docs/stages rendered to HTML.
#
#   tools/web/build.sh [CMAKE-ARGUMENT ...]    after tools/setup.sh web (emscripten, tools/web's npm
#                                              packages); the arguments go to CMake's configure step
#
# The build is a Release build in build-web/; POLYVISTA_WEB_BUILD names another build folder (its
# site/ is then the site). Nothing is fetched from the network.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${POLYVISTA_WEB_BUILD:-$root/build-web}"

if ! command -v emcmake >/dev/null 2>&1; then
  echo "tools/web/build.sh: emscripten is missing; tools/setup.sh web installs it" >&2
  exit 1
fi
if ! [ -d "$root/tools/web/node_modules/marked" ]; then
  echo "tools/web/build.sh: the npm packages of tools/web are missing; tools/setup.sh web installs them" >&2
  exit 1
fi
emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOLYVISTA_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
node "$root/tools/web/make_site.js" "$build" "$build/site"
echo "$build/site"
