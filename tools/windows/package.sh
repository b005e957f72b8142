#!/usr/bin/env bash
# Makes the zip for Windows users: builds the ten programs and objstat with MinGW-w64 (Release) in
# BUILD (default build-mingw/, configured with cmake/mingw-w64-x86_64.cmake when it is not yet) and
# writes BUILD/polyvista-windows.zip. It holds one folder, polyvista-windows, with the programs, the
# sample meshes, the textures bump.tga and base.tga, and README.txt: a program started in that folder
# (a double click starts it there) finds the textures in its working directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-mingw}")

"$root/tools/setup.sh" windows
if ! [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release
fi
mapfile -t programs <"$build/programs.txt"
cmake --build "$build" -j "$(nproc)" --target "${programs[@]}" objstat

stage="$build/package"
folder="$stage/polyvista-windows"
rm -rf "$stage"
mkdir -p "$folder"
for program in "${programs[@]}" objstat; do
  cp "$build/bin/$program.exe" "$folder/"
done
cp "$root"/assets/*.obj "$root"/assets/*.tga "$folder/"
# Notepad of older Windows shows a text file's lines only with CRLF line ends.
sed 's/$/\r/' "$root/tools/windows/zip-readme.txt" >"$folder/README.txt"

rm -f "$build/polyvista-windows.zip"
(cd "$stage" && cmake -E tar cf "$build/polyvista-windows.zip" --format=zip polyvista-windows)
echo "$build/polyvista-windows.zip"
