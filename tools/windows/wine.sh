#!/usr/bin/env bash
# Runs a Windows program of the series under Wine, in a Wine prefix of the project's own.
#
#   tools/windows/wine.sh PROGRAM.exe [ARGUMENT ...]   runs the program in the current folder
#   tools/windows/wine.sh --windows-path UNIX-PATH     prints the path as the programs see it
#   tools/windows/wine.sh --stop                       ends the prefix's Wine server
#
# PROGRAM.exe, the current folder and every file the program is to open lie in the repository: the
# prefix has no drive Z: for the whole file system but a drive D: for the repository alone, so that
# the open-file dialog does not print "Read access denied" for the root of the file system. The
# prefix is POLYVISTA_WINE_PREFIX, else build-wine/prefix in the repository; it is made on first use.
# The first run leaves the Wine server running (a warm start costs a tenth of a cold one) until
# --stop. Wine's own messages are off; the program's exit status is the command's.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEPREFIX="${POLYVISTA_WINE_PREFIX:-$root/build-wine/prefix}"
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
        sed -n '4,14p' "$0" | sed 's/^# \{0,1\}//'
        exit 2
        ;;
    --windows-path)
        windowsPath "$2"
        exit 0
        ;;
    --stop)
        if [ -e "$WINEPREFIX.running" ]; then
            wineserver -k 2>/dev/null || true
            rm -f "$WINEPREFIX.running"
        fi
        exit 0
        ;;
esac

# The prefix, made once; a lock keeps programs started side by side from making it twice.
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if ! [ -e "$WINEPREFIX/.polyvista" ]; then
    rm -rf "$WINEPREFIX"
    # Without a display, so that the set-up opens no window.
    DISPLAY='' wineboot --init </dev/null >/dev/null 2>&1 9>&-
    wineserver --wait
    rm -f "$WINEPREFIX/dosdevices/z:"
    ln -sfn "$root" "$WINEPREFIX/dosdevices/d:"
    touch "$WINEPREFIX/.polyvista"
fi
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
# freeglut for Windows takes DISPLAY, which Wine passes on from Linux, for the name of a Windows display
# device and prints "CreateDC failed" when there is none of that name: cmd takes DISPLAY out of the
# program's Windows environment, while Wine's X11 driver still reads the Linux one. cmd ends with the
# program's exit status.
exec wine cmd /c "set DISPLAY=&& $program $*"
