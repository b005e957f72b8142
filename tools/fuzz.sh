#!/usr/bin/env bash
# Fuzzes everything that reads outside input, and the conversions of the CPU, with libFuzzer:
#
#   tools/fuzz.sh [SECONDS] [TARGET ...]
#
# Builds build-fuzz/ with clang and POLYVISTA_FUZZ (the CPU libraries instrumented for libFuzzer, with
# the address and undefined-behaviour sanitizers), then runs every TARGET (all of them when none is
# named) for SECONDS each, 30 by default, as many at once as there are cores (POLYVISTA_FUZZ_JOBS sets
# another number). The targets run for as long as one likes: tools/fuzz.sh 3600 fuzzes each for an
# hour, tools/fuzz.sh 600 tga pipeline two of them for ten minutes.
#
# Targets: obj_points obj_triangles obj_polygons obj_fan obj_tokens (the five OBJ readers' memory entry
# point), face_token (parseFaceToken and readCornerInForm), tga (readTgaFromMemory) and pipeline (read,
# weld, tangent frames and light colours). Each checks its results against its headers' promises.
#
# A target starts from its working corpus build-fuzz/corpus/<target>/, which grows from run to run,
# and from the repository's seeds and regressions, which a run only reads: fuzz/corpus/<input>/ and
# fuzz/regressions/<input>/ of the kind of input it reads (obj for the five readers and pipeline,
# face_token, tga), and fuzz/regressions/<target>/ for what only that target checks. Inputs are at most MAX_LEN bytes, which describe a few megabytes at the most: a run-length
# TGA packet of two bytes gives 128 pixels of up to 4 bytes, a face corner of two bytes one triangle
# (36 bytes) and three welded corners (under 150). So one allocation over MALLOC_LIMIT_MB, or a
# resident size over RSS_LIMIT_MB, is reported as a fault.
#
# Exits 1 when any target found a crash, a broken check, a leak, a timeout, an out-of-memory or any
# sanitizer report, naming the input that found it (kept under build-fuzz/artifacts/<target>/; once the
# fault is fixed it belongs in fuzz/regressions/<target>/ with a name that says what it found). Exits 77
# when clang or the fuzzer runtime is missing, so that a caller can skip. Ends with one line per target:
# its executions, coverage (cov: edges, ft: features) and corpus size.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

ALL_TARGETS=(obj_points obj_triangles obj_polygons obj_fan obj_tokens face_token tga pipeline)
MAX_LEN=16384
MALLOC_LIMIT_MB=32
RSS_LIMIT_MB=2048
TIMEOUT_SECONDS=10

seconds=30
if [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${ALL_TARGETS[@]}")
for target in "${targets[@]}"; do
  if ! [[ " ${ALL_TARGETS[*]} " == *" $target "* ]]; then
    echo "tools/fuzz.sh: no target $target; the targets are: ${ALL_TARGETS[*]}" >&2
    exit 2
  fi
done
jobs=${POLYVISTA_FUZZ_JOBS:-$(nproc)}

# clang and its fuzzer runtime, or a skip.
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "tools/fuzz.sh: clang and clang++ are not installed (tools/setup.sh installs them); not fuzzing" >&2
  exit 77
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >"$probe/log" 2>&1; then
  echo "tools/fuzz.sh: clang++ cannot link a libFuzzer target (the fuzzer and sanitizer runtimes, package" \
    "libclang-rt-14-dev, are missing?); not fuzzing" >&2
  cat "$probe/log" >&2
  exit 77
fi

# Only the targets and the libraries they read with; -O1 with the checks of the code kept (no NDEBUG).
cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DPOLYVISTA_FUZZ=ON -DPOLYVISTA_TESTS=OFF \
  -DPOLYVISTA_WERROR=ON >"$build.configure.log" 2>&1 || {
  cat "$build.configure.log" >&2
  exit 1
}
rm -f "$build.configure.log"
cmake --build "$build" --target fuzzers -j "$jobs" >"$build.build.log" 2>&1 || {
  cat "$build.build.log" >&2
  exit 1
}
rm -f "$build.build.log"

# The kind of input a target reads, which names its seeds and its dictionary: obj, face_token or tga.
input_of() {
  case "$1" in
    tga | face_token) echo "$1" ;;
    *) echo obj ;;
  esac
}

dictionary_of() {
  case "$1" in
    tga) echo "$root/fuzz/tga.dict" ;;
    *) echo "$root/fuzz/obj.dict" ;;
  esac
}

# One target for the time given; its output goes to build-fuzz/logs/<target>.log.
run_target() {
  local target=$1
  local artifacts="$build/artifacts/$target"
  rm -rf "$artifacts"
  mkdir -p "$artifacts" "$build/corpus/$target" "$build/logs"
  local seeds=()
  local input
  input=$(input_of "$target")
  for folder in "$root/fuzz/corpus/$input" "$root/fuzz/regressions/$input" "$root/fuzz/regressions/$target"; do
    [ -d "$folder" ] && seeds+=("$folder")
  done
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout="$TIMEOUT_SECONDS" -max_len="$MAX_LEN" \
    -malloc_limit_mb="$MALLOC_LIMIT_MB" -rss_limit_mb="$RSS_LIMIT_MB" -dict="$(dictionary_of "$target")" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 "$build/corpus/$target" "${seeds[@]}" \
    >"$build/logs/$target.log" 2>&1
  echo $? >"$build/logs/$target.status"
}

echo "Fuzzing ${targets[*]} for ${seconds} s each, $jobs at once; logs in $build/logs"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run_target "$target" &
done
wait

failed=0
summary=()
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  status=$(cat "$build/logs/$target.status" 2>/dev/null || echo missing)
  # The last status line of libFuzzer: "#N DONE cov: C ft: F corp: U/SIZE ..."; and its final stats.
  last=$(grep -E '^#[0-9]+' "$log" | grep ' cov: ' | tail -n 1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corpus=$(sed -nE 's/.* corp: ([0-9]+)\/([0-9a-zA-Z]+).*/\1 inputs (\2)/p' <<<"$last")
  executions=$(sed -nE 's/^stat::number_of_executed_units: ([0-9]+)/\1/p' "$log" | tail -n 1)
  verdict=ok
  if [ "$status" != 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer)|runtime error:|broken promise:' "$log"; then
    verdict="FAILED (status $status)"
    failed=1
    found=$(ls "$build/artifacts/$target" 2>/dev/null | head -n 5)
    echo "== $target failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    if [ -n "$found" ]; then
      for artifact in $found; do echo "   input: $build/artifacts/$target/$artifact" >&2; done
    else
      echo "   no input was kept; see $log" >&2
    fi
  fi
  summary+=("$(printf '%-14s %12s executions  cov %-6s ft %-7s corpus %-20s %s' "$target" "${executions:-?}" \
    "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$verdict")")
done
printf '%s\n' "${summary[@]}"
exit $failed
