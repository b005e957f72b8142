#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release into build-bench/ and runs them.
#   tools/bench.sh [ARGS]        the reading benchmark, read_bench: --scale 0.1 for a quick run, --runs N,
#                                --idle S (the pause before each run of the idle rounds, 3 s; 0 for back
#                                to back only), --only READERS, --phases, --markdown, --dir DIR
#   tools/bench.sh weld [ARGS]   the weld and frame benchmark, weld_bench, with an X display (a private
#                                Xvfb when DISPLAY is unset): --scale S, --runs N, --frames N,
#                                --no-frames, --markdown, --dir DIR, --pause S (each timed weld after
#                                S seconds of sleep)
#   tools/bench.sh bump [ARGS]   the tangent-frame and bump-mapped pass benchmark, bump_bench, with an
#                                X display as for weld: --scale S, --runs N, --frames N, --no-frames,
#                                --markdown, --dir DIR
#   tools/bench.sh frame [ARGS]  the first-frame benchmark, first_frame_bench, with an X display as for
#                                weld: --scale S, --runs N, --frames N, --no-frames, --idle S (the pause at
#                                the prompt, 3 s; 0 for back to back only), --markdown, --dir DIR
#   tools/bench.sh all [ARGS]    all four, read_bench with --phases: every figure of docs/performance.md.
#                                ARGS are those all take: --scale S, --runs N, --idle S, --markdown,
#                                --dir DIR
# The reading and first-frame benchmarks run every measured process twice: after an idle pause, as a
# user starts a program or types a name, and back to back; they print the idle figures first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"

what="read"
case "${1:-}" in
  read | weld | bump | frame | all)
    what=$1
    shift
    ;;
esac
case "$what" in
  read) targets=(read_bench) ;;
  weld) targets=(weld_bench) ;;
  bump) targets=(bump_bench) ;;
  frame) targets=(first_frame_bench) ;;
  all) targets=(read_bench weld_bench bump_bench first_frame_bench) ;;
esac

"$root/tools/setup.sh" run bench
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPOLYVISTA_TESTS=OFF
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

case "$what" in
  read) exec "$build/bin/read_bench" "$@" ;;
  weld) exec "$root/tools/with-xvfb.sh" "$build/bin/weld_bench" "$@" ;;
  bump) exec "$root/tools/with-xvfb.sh" "$build/bin/bump_bench" "$@" ;;
  frame) exec "$root/tools/with-xvfb.sh" "$build/bin/first_frame_bench" "$@" ;;
  all)
    "$build/bin/read_bench" --phases "$@"
    echo
    "$root/tools/with-xvfb.sh" "$build/bin/weld_bench" "$@"
    echo
    "$root/tools/with-xvfb.sh" "$build/bin/bump_bench" "$@"
    echo
    exec "$root/tools/with-xvfb.sh" "$build/bin/first_frame_bench" "$@"
    ;;
esac
