#!/usr/bin/env bash
# Installs what is missing, builds the reading benchmark in Release into build-bench/ and runs it.
# Arguments go to read_bench: --scale 0.1 for a quick run, --runs N, --phases, --markdown, --dir DIR.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOLYVISTA_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target read_bench
exec "$build/bin/read_bench" "$@"
