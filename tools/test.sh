#!/usr/bin/env bash
# Installs what is missing and runs every check, starting a private X server when no display is set:
#  1. builds everything with g++, AddressSanitizer and UndefinedBehaviorSanitizer into build-test/
#     and runs every test, the replay of the fuzzers' corpora and regressions among them;
#  2. builds everything again with clang++ without the sanitizers, and runs each of the ten programs
#     under Valgrind's memcheck (tools/memcheck.sh); warnings are errors in both builds;
#  3. runs every fuzz target for 30 seconds (tools/fuzz.sh 30);
#  4. builds the programs for Windows with MinGW-w64 and runs their tests and the end-to-end tests of the
#     Windows programs under Wine (tools/windows/test.sh), or says why it cannot;
#  5. builds the site of the pages with emscripten and runs the GL layer's conformance test and the
#     pages' tests in headless Chromium (tools/web/test.sh), or says why it cannot.
# Each step starts with one "== N/M title ==" line; the builds print their output only when they
# fail. The last line names what ran. Arguments go to the ctest of step 1 (tools/test.sh -R Weld),
# and then only step 1 runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-test"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# The steps of a whole run, in order; step N "title" heads each.
STEP_COUNT=5
step() { echo "== $1/$STEP_COUNT $2 =="; }

# Runs a command with its output in the file log, and shows that output only when it fails.
quietly() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "tools/test.sh: failed: $*" >&2
    return 1
  fi
}

# Runs a command, showing its output and keeping a copy in the file log.
kept() {
  local log=$1
  shift
  "$@" 2>&1 | tee "$log"
}

# The number of tests ctest ran, from its "... tests failed out of N" line in the log.
ctest_count() { sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$1" | tail -n 1; }

"$root/tools/setup.sh" run test bench web
summary=()

step 1 "Debug build with sanitizers: build and every test"
quietly "$logs/configure" cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPOLYVISTA_SANITIZE=ON \
  -DPOLYVISTA_WERROR=ON -DPOLYVISTA_GL_CHECKS=ON
quietly "$logs/build" cmake --build "$build" -j "$(nproc)"
(cd "$build" && kept "$logs/tests" "$root/tools/with-xvfb.sh" ctest --output-on-failure -j "$(nproc)" "$@")
summary+=("$(ctest_count "$logs/tests") tests")
if [ $# -gt 0 ]; then
  echo "Passed: ${summary[0]} (ctest $*)."
  exit 0
fi

step 2 "clang++ build without sanitizers: every program under Valgrind's memcheck"
kept "$logs/memcheck" "$root/tools/memcheck.sh"
summary+=("$(ctest_count "$logs/memcheck") memcheck runs")

step 3 "every fuzz target for 30 seconds"
status=0
kept "$logs/fuzz" "$root/tools/fuzz.sh" 30 || status=$?
if [ "$status" -eq 77 ]; then
  echo "The fuzz targets were skipped: there is no clang with its fuzzer runtime here."
  summary+=("no fuzz targets (skipped)")
elif [ "$status" -ne 0 ]; then
  exit "$status"
else
  summary+=("$(grep -c ' executions ' "$logs/fuzz") fuzz targets for 30 s each")
fi

step 4 "Windows build with MinGW-w64: its tests and the Windows programs under Wine"
kept "$logs/windows" "$root/tools/windows/test.sh"
if grep -q '^The Windows step was skipped' "$logs/windows"; then
  summary+=("no Windows tests (skipped)")
else
  windows_tests=$(sed -nE 's/.* tests failed out of ([0-9]+)$/\1/p' "$logs/windows" | awk '{ n += $1 } END { print n }')
  summary+=("$windows_tests Windows tests under Wine")
fi

step 5 "Web pages with emscripten: the GL layer's conformance and every page in headless Chromium"
kept "$logs/web" "$root/tools/web/test.sh"
if grep -q '^The web step was skipped' "$logs/web"; then
  summary+=("no web tests (skipped)")
else
  summary+=("the GL conformance page and $(sed -nE 's/^ℹ pass ([0-9]+)$/\1/p' "$logs/web") page tests in headless Chromium")
fi

printf -v ran '%s, ' "${summary[@]}"
echo "Passed: ${ran%, }."
