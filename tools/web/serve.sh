#!/usr/bin/env bash
# Serves the site that tools/web/build.sh built on 127.0.0.1, for a look in the browser:
#
#   tools/web/serve.sh [PORT]      then open http://127.0.0.1:8000/ (or the port given)
#
# Only this machine can reach it. POLYVISTA_WEB_BUILD names another build folder, as for build.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site="${POLYVISTA_WEB_BUILD:-$root/build-web}/site"
port="${1:-8000}"
if ! [ -f "$site/index.html" ]; then
  echo "tools/web/serve.sh: no site in $site; run tools/web/build.sh first" >&2
  exit 1
fi
echo "Serving $site at http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
