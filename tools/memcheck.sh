#!/usr/bin/env bash
# Runs each of the ten programs under Valgrind's memcheck: installs what is missing, configures and
# builds everything in build-memcheck/ with clang++ (g++ when there is no clang++; CXX names another),
# warnings as errors and without the sanitizers (memcheck cannot run sanitized programs), and runs
# its memcheck tests (tests/e2e/memcheck_e2e_test.cpp) under tools/with-xvfb.sh. So the same run
# also shows that the whole project builds warning-free with a second compiler. Arguments go to
# ctest; JOBS sets how many builds and tests run at once (all the cores by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-memcheck"
jobs="${JOBS:-$(nproc)}"

"$root/tools/setup.sh" run test
compiler=${CXX:-}
if [ -z "$compiler" ]; then
  if command -v clang++ >/dev/null 2>&1; then compiler=clang++; else compiler=g++; fi
fi
# The configure and build output goes to build-memcheck.log, shown only when one of them fails.
# DWARF 4 debug information: valgrind 3.19 cannot read all of the DWARF 5 that clang writes.
log="$build.log"
if ! { cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS=-gdwarf-4 -DPOLYVISTA_SANITIZE=OFF -DPOLYVISTA_WERROR=ON -DPOLYVISTA_GL_CHECKS=ON \
  -DPOLYVISTA_MEMCHECK=ON && cmake --build "$build" -j "$jobs"; } >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
rm -f "$log"
cd "$build"
"$root/tools/with-xvfb.sh" ctest --output-on-failure --no-tests=error -j "$jobs" -L memcheck "$@"
