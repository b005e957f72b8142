#!/usr/bin/env bash
# Counts the instructions of weldCorners on each input of weld_bench, large and small, with Valgrind's
# callgrind (only weldCorners and what it calls are counted): exact and repeatable, whatever else the
# machine does, so that two builds can be held to each other and the growth from the smaller input of
# a pair to the larger one read where timings drift with the caches and the load.
#   tools/bench/count_weld_instructions.sh [--scale S] WELD_BENCH [WELD_BENCH_AFTER]
# Prints, for each pair, the counts of both inputs and their ratio; with two builds, each build's.
# S scales the meshes read and generated (not the crowds and hard inputs), 0.25 by default. The counts
# run POLYVISTA_COUNT_JOBS at once (default 6); each takes about half a minute. POLYVISTA_COUNT_ONLY, an
# extended regular expression, leaves out the pairs whose larger input's name does not match it.
set -euo pipefail
scale=0.25
if [ "${1:-}" = "--scale" ]; then
  scale=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--scale S] WELD_BENCH [WELD_BENCH_AFTER]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "$0: valgrind is needed (tools/setup.sh test)" >&2; exit 2; }

count() {  # count WELD_BENCH NAME: the instructions of weldCorners on that input
  valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect='weldCorners(*' "$1" --no-frames \
    --scale "$scale" --weld-only "$2" 2>&1 >/dev/null | sed -nE 's/.*Collected : ([0-9]+).*/\1/p'
}

pairs=(
  "indexed OBJ triangles-v-vt-vn|indexed OBJ triangles-v-vt-vn-quarter"
  "the same as a soup|the same as a soup, quarter"
  "flat grid|flat grid, quarter"
  "UV sphere with poles and seams|UV sphere with poles and seams, quarter"
  "crowd of 40,000|crowd of 10,000"
  "crowd of 160,000|crowd of 40,000"
  "one corner each, 40k|one corner each, 10k"
  "one corner each, 160k|one corner each, 40k"
  "x from 2^53, 160k|x from 2^53, 40k"
  "lattice in 8 values, 160k|lattice in 8 values, 40k"
  "6,561 in one cell, again, 160k|6,561 in one cell, again, 40k"
)
counts=$(mktemp -d)
trap 'rm -rf "$counts"' EXIT
jobs=${POLYVISTA_COUNT_JOBS:-6}
chosen=()
for pair in "${pairs[@]}"; do
  if grep -qE -- "${POLYVISTA_COUNT_ONLY:-.}" <<<"${pair%%|*}"; then chosen+=("$pair"); fi
done
pairs=("${chosen[@]}")
b=0
for bench in "$@"; do
  for pair in "${pairs[@]}"; do
    for name in "${pair%%|*}" "${pair#*|}"; do
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
      count "$bench" "$name" >"$counts/$b.$(echo "$name" | md5sum | cut -c1-12)" &
    done
  done
  b=$((b + 1))
done
wait

for pair in "${pairs[@]}"; do
  large=${pair%%|*}
  small=${pair#*|}
  line=$(printf '%-70s' "$large / $small")
  for ((b = 0; b < $#; ++b)); do
    a=$(cat "$counts/$b.$(echo "$large" | md5sum | cut -c1-12)")
    s=$(cat "$counts/$b.$(echo "$small" | md5sum | cut -c1-12)")
    line+=$(awk -v a="$a" -v b="$s" 'BEGIN { printf "  %13.0f %12.0f %6.2fx", a, b, a / b }')
  done
  echo "$line"
done
