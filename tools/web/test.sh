#!/usr/bin/env bash
# The web step of tools/test.sh:
#  1. installs emscripten, Chromium, Node.js and tools/web's npm packages (tools/setup.sh web); where
#     they cannot be installed (not Debian) the step is skipped with a message;
#  2. builds the site into build-test-web/site with tools/web/build.sh, optimised but with the
#     assertions of the shell and the GL layer kept (no NDEBUG) and every GL error printed
#     (POLYVISTA_GL_CHECKS), warnings being errors;
#  3. runs the GL layer's conformance test: its scene drawn in headless Chromium against Mesa's
#     llvmpipe (web/gl/test_conformance.sh);
#  4. runs the pages' tests in headless Chromium (tools/web/pages.test.js): each stage's README
#     picture, a load through the file picker, a mesh of 100,000 triangles.
# POLYVISTA_WEB_TEST_BUILD names another build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build="${POLYVISTA_WEB_TEST_BUILD:-$root/build-test-web}"
chromium="${POLYVISTA_CHROMIUM:-/usr/bin/chromium}"

"$root/tools/setup.sh" web
if ! command -v emcmake >/dev/null 2>&1 || ! [ -x "$chromium" ] || ! command -v node >/dev/null 2>&1 ||
  ! [ -d "$root/tools/web/node_modules/puppeteer-core" ]; then
  echo "The web step was skipped: it needs emscripten, Chromium, Node.js and tools/web's npm packages," \
    "which tools/setup.sh web installs on Debian only."
  exit 0
fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! POLYVISTA_WEB_BUILD="$build" "$root/tools/web/build.sh" -DCMAKE_CXX_FLAGS_RELEASE=-O2 -DPOLYVISTA_GL_CHECKS=ON >"$log" 2>&1; then
  cat "$log"
  echo "tools/web/test.sh: the site's build failed" >&2
  exit 1
fi
"$root/web/gl/test_conformance.sh" "$build"
POLYVISTA_WEB_SITE="$build/site" POLYVISTA_CHROMIUM="$chromium" node --test --test-reporter=spec "$root/tools/web/pages.test.js"
