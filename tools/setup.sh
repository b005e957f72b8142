#!/usr/bin/env bash
# Installs everything that the build, the programs and the tests need, from the system's packages;
# with --windows-tests also what the Windows build and its tests under Wine need.
# Installs nothing when all of it is there. Uses sudo when not run as root.
set -euo pipefail

debian_packages=(
  build-essential cmake pkg-config
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  libx11-dev zlib1g-dev libgtest-dev
  xvfb xauth xdotool zenity
  libtinyobjloader-dev libmeshoptimizer-dev
  clang libclang-rt-14-dev valgrind
)

# The Windows step of the tests only (tools/setup.sh --windows-tests): the MinGW-w64 cross-compilers,
# which build the programs and the tests for Windows, and Wine, which runs them. The programs on Linux
# need none of it.
windows_test_packages=(mingw-w64 wine wine64)
if [ "${1:-}" = "--windows-tests" ]; then
  debian_packages+=("${windows_test_packages[@]}")
fi

if command -v apt-get >/dev/null 2>&1 && command -v dpkg-query >/dev/null 2>&1; then
  missing=()
  for package in "${debian_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    exit 0
  fi
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  exit 0
fi

cat <<'TEXT'
This is not a Debian or Ubuntu system, so nothing was installed. Install these, then run again:
  Fedora:          sudo dnf install gcc-c++ cmake freeglut-devel mesa-libGLU-devel mesa-dri-drivers \
                     libX11-devel zlib-devel gtest-devel xorg-x11-server-Xvfb xauth xdotool zenity \
                     tinyobjloader-devel meshoptimizer-devel
  Arch:            sudo pacman -S --needed base-devel cmake freeglut glu mesa libx11 zlib gtest \
                     xorg-server-xvfb xorg-xauth xdotool zenity tinyobjloader meshoptimizer
  macOS (Homebrew): brew install cmake freeglut googletest zenity   (and XQuartz for the tests)
The benchmark (tools/bench.sh) also needs tinyobjloader with its CMake package files; where the
system has no package of it, build and install it from its source with CMake.
TEXT
