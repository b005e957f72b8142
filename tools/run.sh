#!/usr/bin/env bash
# Installs what is missing, builds the fullest program of the series and starts it in the folder of
# the sample assets, so that the dialog opens there and the sample textures are found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=example_bumpmap
build="$root/build"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target "$program"
cd "$root/assets"
exec "$build/bin/$program"
