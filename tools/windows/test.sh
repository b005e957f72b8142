#!/usr/bin/env bash
# The Windows step of tools/test.sh, after the Linux steps (it uses their build-test/):
#  1. installs MinGW-w64 and Wine (tools/setup.sh windows); where they cannot be installed
#     (not Debian) the step is skipped with a message;
#  2. builds the programs and their tests for Windows with MinGW-w64 into build-test-windows/, warnings
#     being errors, and runs those tests under Wine;
#  3. runs the end-to-end tests of the Windows programs under Wine, from build-test/: each program's
#     picture through the open-file dialog against its Linux picture, a cancel of the dialog and the
#     extension check;
# then ends the Wine servers it started. Arguments go to the ctest of step 2. POLYVISTA_TEST_BUILD and
# POLYVISTA_WINDOWS_TEST_BUILD name other folders for the two builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build="${POLYVISTA_TEST_BUILD:-$root/build-test}"
windows_build="${POLYVISTA_WINDOWS_TEST_BUILD:-$root/build-test-windows}"

"$root/tools/setup.sh" windows
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || ! command -v wine >/dev/null 2>&1; then
  echo "The Windows step was skipped: it needs MinGW-w64 and Wine, which tools/setup.sh installs on Debian only."
  exit 0
fi
if ! [ -x "$linux_build/tests/windows_e2e_tests" ]; then
  echo "tools/windows/test.sh: $linux_build has no windows_e2e_tests; run tools/test.sh" >&2
  exit 1
fi

export POLYVISTA_WINE_PREFIX="$windows_build/wine-e2e"
trap '"$root/tools/windows/wine.sh" --stop' EXIT
mkdir -p "$windows_build"
# The Wine prefix of the end-to-end tests is made while the build runs.
"$root/tools/windows/wine.sh" --prepare &
prepare=$!
cmake -S "$root" -B "$windows_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DPOLYVISTA_WERROR=ON
cmake --build "$windows_build" -j "$(nproc)"
wait "$prepare"
(cd "$windows_build" && "$root/tools/with-xvfb.sh" ctest --output-on-failure -j "$(nproc)" "$@")
(cd "$linux_build" && POLYVISTA_WINDOWS_BUILD="$windows_build" "$root/tools/with-xvfb.sh" \
  ctest --output-on-failure -j "$(nproc)" -R '^(EveryProgram/)?Windows(Screenshot|Dialog|Extensions)\.')
