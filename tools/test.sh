#!/usr/bin/env bash
# Installs what is missing and runs every check, starting a private X server when no display is set:
#  1. builds everything with g++, AddressSanitizer and UndefinedBehaviorSanitizer into build-test/
#     and runs every test, the replay of the fuzzers' corpora and regressions among them;
#  2. builds everything again with clang++ without the sanitizers, and runs each of the ten programs
#     under Valgrind's memcheck (tools/memcheck.sh); warnings are errors in both builds;
#  3. runs every fuzz target for 30 seconds (tools/fuzz.sh 30);
#  4. builds the programs for Windows with MinGW-w64 and runs their tests and the end-to-end tests of the
#     Windows programs under Wine (tools/windows/test.sh), or says why it cannot.
# Arguments go to the ctest of step 1 (tools/test.sh -R Weld), and then only step 1 runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPOLYVISTA_SANITIZE=ON -DPOLYVISTA_WERROR=ON -DPOLYVISTA_GL_CHECKS=ON
cmake --build "$build" -j "$(nproc)"
(cd "$build" && "$root/tools/with-xvfb.sh" ctest --output-on-failure -j "$(nproc)" "$@")
if [ $# -gt 0 ]; then
  exit 0
fi

"$root/tools/memcheck.sh"

status=0
"$root/tools/fuzz.sh" 30 || status=$?
if [ "$status" -eq 77 ]; then
  echo "The fuzz targets were skipped: there is no clang with its fuzzer runtime here."
elif [ "$status" -ne 0 ]; then
  exit "$status"
fi

"$root/tools/windows/test.sh"

echo "Every test passed."
