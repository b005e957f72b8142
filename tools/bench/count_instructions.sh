#!/usr/bin/env bash
# Counts the instructions that objstat runs for each reading stage on each of the reading benchmark's
# three kinds of file, with Valgrind's callgrind: exact and repeatable, whatever else the machine
# does, so that two builds can be held to each other where timings would drift.
#   tools/bench/count_instructions.sh [--scale S] OBJSTAT [OBJSTAT_AFTER]
# With one objstat it prints "stage file instructions" lines; with two, both counts and the change.
# The files (write_bench_files, at scale S of read_bench's; 0.2 by default) go to a temporary folder,
# removed at the end; write_bench_files is taken from beside the last objstat named. Both objstats are
# best built in Release, with the same compiler.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scale=0.2
if [ "${1:-}" = "--scale" ]; then
  scale=$2
  shift 2
fi
[ $# -ge 1 ] || { echo "usage: $0 [--scale S] OBJSTAT [OBJSTAT_AFTER]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "$0: valgrind is needed (tools/setup.sh test)" >&2; exit 2; }
writer=$(dirname "${@: -1}")/write_bench_files
[ -x "$writer" ] || { echo "$0: $writer is missing: build the target write_bench_files beside objstat" >&2; exit 2; }

files=$(mktemp -d)
trap 'rm -rf "$files"' EXIT
"$writer" "$scale" "$files"

count() {  # count OBJSTAT STAGE FILE: the instructions callgrind collected
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" --stage "$2" "$files/$3.obj" 2>&1 >/dev/null |
    sed -nE 's/.*Collected : ([0-9]+).*/\1/p'
}

for stage in points triangles polygons fan tokens; do
  for file in tri quad pos; do
    before=$(count "$1" "$stage" "$file")
    if [ $# -ge 2 ]; then
      after=$(count "$2" "$stage" "$file")
      awk -v s="$stage" -v f="$file" -v b="$before" -v a="$after" \
        'BEGIN { printf "%-10s %-5s %12d %12d %+6.2f%%\n", s, f, b, a, 100 * (a - b) / b }'
    else
      printf '%-10s %-5s %12d\n' "$stage" "$file" "$before"
    fi
  done
done
