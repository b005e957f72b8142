#!/usr/bin/env bash
# Builds freeglut for Windows, once, into BUILD/freeglut (default BUILD: build-mingw): fetches the
# source package freeglut of the Debian release this machine runs, and cross-compiles it with MinGW-w64
# as a static library that replaces GLUT (FREEGLUT_REPLACE_GLUT: libglut.a and GL/glut.h), without
# its demos. Does nothing when BUILD/freeglut/lib/libglut.a is there.
#
# The download uses a private apt configuration in BUILD/freeglut-apt: a source list of its own (a
# deb-src line for the suite and mirror of the machine's first Debian source) and its own package
# lists and cache, so the system's package sources and lists stay as they are.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-mingw}")
prefix="$build/freeglut"
if [ -f "$prefix/lib/libglut.a" ]; then
  exit 0
fi

# The first "deb" source of the system with the component main and a suite without a suffix
# (bookworm, not bookworm-updates or bookworm-security), as "URI SUITE KEYRING", from the one-line
# lists and the deb822 .sources files.
system_source() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    awk '$1 == "deb" {
           keyring = ""; i = 2
           if ($2 ~ /^\[/) {
             for (; i <= NF; i++) {
               if ($i ~ /signed-by=/) { keyring = $i; sub(/.*signed-by=/, "", keyring); sub(/\]$/, "", keyring) }
               if ($i ~ /\]$/) { i++; break }
             }
           }
           uri = $i; suite = $(i + 1)
           for (j = i + 2; j <= NF; j++) if ($j == "main" && suite !~ /-/) { print uri, suite, keyring; exit }
         }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'function flush() {
           if (types ~ /(^| )deb( |$)/ && components ~ /(^| )main( |$)/ && enabled != "no")
             for (k = 1; k <= n; k++) if (suites[k] !~ /-/) { print uri, suites[k], keyring; exit }
           types = components = uri = keyring = enabled = ""; n = 0
         }
         /^[ \t]*$/ { flush(); next }
         /^#/ { next }
         {
           key = tolower($1); sub(/:$/, "", key)
           if (key == "types") { types = $0; sub(/^[^:]*:[ \t]*/, "", types) }
           if (key == "uris") uri = $2
           if (key == "suites") { n = 0; for (k = 2; k <= NF; k++) suites[++n] = $k }
           if (key == "components") { components = $0; sub(/^[^:]*:[ \t]*/, "", components) }
           if (key == "signed-by") keyring = $2
           if (key == "enabled") enabled = tolower($2)
         }
         END { flush() }' "$file"
  done
}

read -r uri suite keyring < <(system_source | head -n 1) || true
if [ -z "${uri:-}" ]; then
  echo "[ERROR] No Debian source with the component main in /etc/apt/sources.list*: cannot fetch freeglut." >&2
  exit 1
fi

apt_dir="$build/freeglut-apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/source"
options="${keyring:+[signed-by=$keyring] }"
echo "deb-src $options$uri $suite main" >"$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/parts"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -o "Dir::State::status=/dev/null"
  -o "APT::Sandbox::User=$(id -un)"
)
echo "Fetching the freeglut source package of $suite"
apt-get "${apt_options[@]}" -qq update
(cd "$apt_dir/source" && apt-get "${apt_options[@]}" -qq --download-only source freeglut)

# The upstream sources are the .orig tarball; Debian's packaging changes are not needed to build it.
tarball=$(ls "$apt_dir"/source/freeglut_*.orig.tar.* | head -n 1)
source_dir="$build/freeglut-src"
rm -rf "$source_dir"
mkdir -p "$source_dir"
tar -xf "$tarball" -C "$source_dir" --strip-components=1

# The compiler's output goes to a log, shown when the build fails.
log="$build/freeglut-build.log"
if ! {
  cmake -S "$source_dir" -B "$build/freeglut-build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DFREEGLUT_BUILD_DEMOS=OFF \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=ON \
    -DFREEGLUT_REPLACE_GLUT=ON \
    -DINSTALL_PDB=OFF &&
  cmake --build "$build/freeglut-build" -j "${POLYVISTA_JOBS:-$(nproc)}" &&
  cmake --install "$build/freeglut-build"
} >"$log" 2>&1; then
  cat "$log" >&2
  echo "[ERROR] freeglut did not build for Windows; its log is $log" >&2
  exit 1
fi
echo "freeglut for Windows: $prefix"
