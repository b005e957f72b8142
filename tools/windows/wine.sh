#!/usr/bin/env bash
# Runs a Windows program of the series under Wine, in a Wine prefix of the project's own.
#
#   tools/windows/wine.sh PROGRAM.exe [ARGUMENT ...]   runs the program in the current folder
#   tools/windows/wine.sh --windows-path UNIX-PATH     prints the path as the programs see it
#   tools/windows/wine.sh --prepare                    makes the prefix, if it is not made yet
#   tools/windows/wine.sh --stop                       ends the prefix's Wine server
#
# PROGRAM.exe, the current folder and every file the program is to open lie in the repository: the
# prefix has no drive Z: for the whole file system but a drive D: for the repository alone, so that
# the open-file dialog does not print "Read access denied" for the root of the file system. The
# prefix is POLYVISTA_WINE_PREFIX, else build-wine/prefix in the repository; it is made on first use.
# With POLYVISTA_WINE_SLOT set to a name, the program runs in a prefix of that name of its own (a copy
# of the first, its files hard links), with a Wine server of its own: programs of one server on
# several X servers at once do not all get their keyboard input, those of different servers do.
# The first run in a prefix leaves its Wine server running (a warm start costs a tenth of a cold one)
# until --stop, which ends the servers of the prefix and of all its slots. Wine's own messages are
# off; the program's exit status is the command's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
base="${POLYVISTA_WINE_PREFIX:-$root/build-wine/prefix}"
slots="$base-slots"
export WINEPREFIX="$base"
[ -n "${POLYVISTA_WINE_SLOT:-}" ] && WINEPREFIX="$slots/$POLYVISTA_WINE_SLOT"
export WINEDEBUG=-all
# No Mono and no Gecko: the prefix is made without asking to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64

# The path on drive D: of a Unix path in the repository.
windowsPath() {
    local path
    path=$(realpath -m "$1")
    if [[ "$path" != "$root" && "$path" != "$root"/* ]]; then
        echo "wine.sh: $1 is not in the repository $root, which is Wine's drive D:" >&2
        exit 2
    fi
    path="D:${path#"$root"}"
    printf '%s\n' "${path//\//\\}"
}

case "${1:-}" in
    "" | -h | --help)
        sed -n '4,19p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
    --windows-path)
        windowsPath "$2"
        exit 0
        ;;
    --prepare)
        unset POLYVISTA_WINE_SLOT
        WINEPREFIX="$base"
        ;;
    --stop)
        for prefix in "$base" "$slots"/*; do
            [ -e "$prefix.running" ] || continue
            WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
            rm -f "$prefix.running"
        done
        exit 0
        ;;
esac

# The prefix, made once, and a slot's copy of it, then the prefix's server: locks keep programs
# started side by side from doing any of it twice.
mkdir -p "$(dirname "$base")"
exec 9>"$base.lock"
flock 9
if ! [ -e "$base/.polyvista" ]; then
    rm -rf "$base" "$slots"
    # Without a display, so that the set-up opens no window.
    WINEPREFIX="$base" DISPLAY='' wineboot --init </dev/null >/dev/null 2>&1 9>&-
    WINEPREFIX="$base" wineserver --wait
    rm -f "$base/dosdevices/z:"
    ln -sfn "$root" "$base/dosdevices/d:"
    touch "$base/.polyvista"
fi
if ! [ -e "$WINEPREFIX/.polyvista" ]; then
    # Wine saves the registry to a new file that it renames, so a link is never written through.
    mkdir -p "$slots"
    rm -rf "$WINEPREFIX"
    cp -al "$base" "$WINEPREFIX"
fi
[ "$1" = --prepare ] && exit 0
exec 9>"$WINEPREFIX.lock"
flock 9
# One server for every program of the run, with Wine's services started by a first program that
# does nothing: what the server and the services inherit (the lock, the standard streams) they keep
# open until --stop, so they get none of this script's.
if ! [ -e "$WINEPREFIX.running" ]; then
    wineserver --persistent </dev/null >/dev/null 2>&1 9>&-
    wine cmd /c exit </dev/null >/dev/null 2>&1 9>&-
    touch "$WINEPREFIX.running"
fi
flock -u 9
exec 9>&-

program=$(windowsPath "$1")
shift
# The programs clear DISPLAY (which Wine passes on from Linux, and which freeglut for Windows would take
# for the name of a display device) themselves before GLUT starts, so it goes to them as it is. cmd
# ends with the program's exit status.
exec wine cmd /c "$program $*"
