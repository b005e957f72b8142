#!/usr/bin/env bash
# Runs a command with an X display: the one in DISPLAY, or else a private Xvfb started for it.
set -euo pipefail

if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi

number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; rm -f "$number_file"' EXIT
for _ in $(seq 100); do
  [ -s "$number_file" ] && break
  sleep 0.1
done
if ! [ -s "$number_file" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$number_file")"
"$@"
