#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test; starts a private X server when no display is set.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPOLYVISTA_SANITIZE=ON -DPOLYVISTA_WERROR=ON -DPOLYVISTA_GL_CHECKS=ON
cmake --build "$build" -j "$(nproc)"
cd "$build"
"$root/tools/with-xvfb.sh" ctest --output-on-failure -j "$(nproc)" "$@"
