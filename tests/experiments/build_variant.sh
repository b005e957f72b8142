#!/usr/bin/env bash
# Builds one program of a build folder again with one change to one source file, reusing the build's
# objects: the file is copied, the change is made in the copy, every object of the program that the
# file goes into is compiled again from the copy, and the program is linked into OUT/bin.
#
#   tests/experiments/build_variant.sh BUILD OUT TARGET FILE FROM TO
#
# FILE is a path inside the repository (a .cpp or a header). FROM must stand in it exactly once; it
# is replaced by TO. Exits 1, saying why, when FROM does not stand there once, or when no object of
# TARGET uses FILE.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
out=$(realpath -m "$2")
target=$3
file=$4
export FROM=$5 TO=$6

mkdir -p "$out/src/$(dirname "$file")" "$out/obj" "$out/bin"
FROM_COUNT=$(perl -0777 -ne 'print scalar(() = /\Q$ENV{FROM}\E/g)' "$root/$file")
if [ "$FROM_COUNT" != 1 ]; then
  echo "build_variant: \"$FROM\" stands $FROM_COUNT times in $file, not once" >&2
  exit 1
fi
perl -0777 -pe 's/\Q$ENV{FROM}\E/$ENV{TO}/' "$root/$file" >"$out/src/$file"

link=$(cd "$build" && ninja -t commands "$target" | tail -n 1)
# The objects of the program: those on its link line, and those of the static libraries it links.
# Each is compiled again when the file is one of its dependencies.
objects=$(cd "$build" && ninja -t deps | perl -ne '
  BEGIN { $file = "'"$root/$file"'"; }
  if (/^(\S+): #deps/) { $object = $1; next; }
  if (/^\s+(\S+)/ && $1 eq $file) { print "$object\n"; }' | sort -u)
used=()
for object in $objects; do
  library=$(echo "$object" | sed -n 's|^CMakeFiles/\(.*\)\.dir/.*|lib\1.a|p')
  if [[ " $link " == *" $object "* ]] || { [ -n "$library" ] && [[ " $link " == *" $library "* ]]; }; then
    used+=("$object")
  fi
done
if [ ${#used[@]} -eq 0 ]; then
  echo "build_variant: no object of $target uses $file" >&2
  exit 1
fi

extra=""
for i in "${!used[@]}"; do
  object=${used[$i]}
  new="$out/obj/$i.o"
  command=$(jq -r --arg o "$object" '.[] | select(.output == $o or (.command | contains(" -o " + $o + " "))) | .command' \
    "$build/compile_commands.json" | head -n 1)
  if [ -z "$command" ]; then
    echo "build_variant: no compile command for $object" >&2
    exit 1
  fi
  # The copy's folder first, so that every include of the changed file finds the copy.
  command=$(OBJ="$object" NEW="$new" SRC="$root/$file" COPY="$out/src/$file" INC="-I$out/src" perl -e '
    $_ = shift; s/^(\S+)/$1 $ENV{INC}/; s/ -o \Q$ENV{OBJ}\E / -o $ENV{NEW} /; s/ -c \Q$ENV{SRC}\E$/ -c $ENV{COPY}/;
    print' "$command")
  (cd "$build" && eval "$command")
  if [[ " $link " == *" $object "* ]]; then
    link=${link/" $object "/" $new "}
  else
    extra="$extra $new"
  fi
done
link=${link/" -o bin/$target "/" -o $out/bin/$target$extra "}
(cd "$build" && eval "${link#: && }" >/dev/null)
