#!/usr/bin/env bash
# Installs the system packages of the lists named, those that are missing, and nothing when all of
# them are there. Uses sudo when not run as root.
#   tools/setup.sh [LIST ...]    LIST: run (default), test, bench, windows
#     run    building and running the programs: compiler, CMake, GL, GLU, GLUT, X, the zenity dialog
#     test   the tests and their tools: GoogleTest, Xvfb, xauth, xdotool, zlib (the window capture),
#            clang with its sanitizer and fuzzer runtime (tools/fuzz.sh), Valgrind (tools/memcheck.sh)
#     bench  the benchmarks' peers tinyobjloader and meshoptimizer, and Xvfb for the frame timings
#     windows  the Windows step of the tests: the MinGW-w64 cross-compilers, which build the programs
#            and the tests for Windows, and Wine, which runs them (the programs on Linux need neither)
#     web    the site of the series in the browser (tools/web/build.sh) and its tests: emscripten,
#            Chromium, Node.js with npm, then tools/web's npm packages (npm ci: puppeteer-core, which
#            drives the system's Chromium and downloads no browser, and marked for the lessons)
# tools/run.sh installs run; tools/test.sh run, test, bench and web, and tools/windows/test.sh windows;
# tools/bench.sh run and bench.
set -euo pipefail

# One plain array per list, named LIST_packages: a new list is one more array.
run_packages=(
  build-essential cmake pkg-config
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri libx11-dev
  zenity
)
test_packages=(
  libgtest-dev zlib1g-dev
  xvfb xauth xdotool
  clang libclang-rt-14-dev valgrind
)
bench_packages=(
  libtinyobjloader-dev libmeshoptimizer-dev
  xvfb xauth
)
# Wine's X11 driver loads the X extension libraries it finds, and its dialogs need its fonts: Wine
# only recommends them, and the lists are installed without what packages recommend.
windows_packages=(
  mingw-w64 wine wine64
  fonts-wine libgl1 libxcomposite1 libxcursor1 libxfixes3 libxi6 libxinerama1 libxrandr2 libxrender1
  libxxf86vm1
)

# Node.js from Debian comes without npm, which is a package of its own; other builds of Node.js
# provide it themselves (and conflict with Debian's).
web_packages=(
  emscripten node-acorn chromium nodejs npm python3
)

lists=("$@")
[ ${#lists[@]} -eq 0 ] && lists=(run)
wanted=()
for list in "${lists[@]}"; do
  if ! [[ "$list" =~ ^[a-z]+$ ]] || ! declare -p "${list}_packages" >/dev/null 2>&1; then
    echo "tools/setup.sh: no list $list; the lists are:" $(compgen -A variable | sed -n 's/_packages$//p') >&2
    exit 2
  fi
  declare -n packages="${list}_packages"
  wanted+=("${packages[@]}")
  unset -n packages
done

# tools/web's npm packages, as its package-lock.json names them, when the list web is asked for and
# they are not installed yet or the lock file changed since.
npmPackages() {
  [[ " ${lists[*]} " == *" web "* ]] || return 0
  local web
  web=$(cd "$(dirname "$0")/web" && pwd)
  if [ -f "$web/node_modules/.package-lock.json" ] && ! [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
    return 0
  fi
  if ! command -v npm >/dev/null 2>&1; then
    echo "tools/setup.sh: npm is missing, so tools/web's packages cannot be installed" >&2
    return 1
  fi
  echo "Installing tools/web's npm packages"
  (cd "$web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
}

if command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1; then
  # What the installed packages provide counts as installed (npm comes with some builds of Node.js).
  provided=" $(dpkg-query -W -f='${db:Status-Abbrev}${Provides}\n' 2>/dev/null | sed -n 's/^ii *//p' |
    sed -E 's/ *\([^)]*\)//g; s/, */ /g' | tr '\n' ' ') "
  missing=()
  for package in "${wanted[@]}"; do
    [[ " ${missing[*]} " == *" $package "* ]] && continue
    [[ "$provided" == *" $package "* ]] && continue
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then
      sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  npmPackages
  exit 0
fi

cat <<'TEXT'
This is not a Debian or Ubuntu system, so nothing was installed. Install these, then run again:
  Fedora:          sudo dnf install gcc-c++ cmake freeglut-devel mesa-libGLU-devel mesa-dri-drivers \
                     libX11-devel zenity
    for the tests:   gtest-devel zlib-devel xorg-x11-server-Xvfb xauth xdotool clang compiler-rt valgrind
    for benchmarks:  tinyobjloader-devel meshoptimizer-devel
  Arch:            sudo pacman -S --needed base-devel cmake freeglut glu mesa libx11 zenity
    for the tests:   gtest zlib xorg-server-xvfb xorg-xauth xdotool clang compiler-rt valgrind
    for benchmarks:  tinyobjloader meshoptimizer
  macOS (Homebrew): brew install cmake freeglut zenity   (for the tests also googletest, and XQuartz)
  For the web pages anywhere: emscripten, Chromium and Node.js with npm; then npm ci in tools/web.
The benchmark (tools/bench.sh) also needs tinyobjloader with its CMake package files; where the
system has no package of it, build and install it from its source with CMake.
TEXT
