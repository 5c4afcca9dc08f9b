#!/usr/bin/env bash
# Compiler launcher of the precompiled-header targets: builds the header in a folder named by the
# command and the header's text, outside the build tree, and copies the result back.
#
#   pch-relocate.sh SOURCE_DIR BUILD_DIR COMPILER ARGS...
#
# clang writes the absolute paths of the header it compiles and of its working folder into the
# .pch. Built inside the build tree, the .pch of a clone in another folder differs from this one's
# by those paths alone, and the compiler cache, which keys every file that uses the header by the
# .pch's contents, would miss for each of them. Built under one path for every clone, the .pch is
# the same file, byte for byte. Any other compile runs unchanged.
set -euo pipefail
source=$1
build=$2
shift 2
case " $* " in
  *" -emit-pch "*) ;;
  *) exec "$@" ;;
esac

root=${KORVELTA_PCH_ROOT:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/korvelta-pch}
inputs=()
for arg in "$@"; do
  if [[ $arg == "$build"/* && -f $arg ]]; then inputs+=("$arg"); fi
done
# The folders' own paths (the build folder's, and the source root's in the prefix maps) are
# left out of the key and replaced in the command.
relocated=()
for arg in "$@"; do
  arg=${arg//"$build"/@BUILD@}
  relocated+=("${arg//"$source"/@SOURCE@}")
done
# The compiler's own version too: a header built by another version cannot be reused.
key=$( { printf '%s\n' "${relocated[@]}"; cat "${inputs[@]}"; "$1" --version 2>/dev/null || true; } |
       md5sum | cut -c1-20)
dir=$root/$key
if ! mkdir -p "$dir" 2>/dev/null; then
  # No writable cache folder (a read-only home): a private one under the temporary folder.
  dir=${TMPDIR:-/tmp}/korvelta-pch-$(id -u)/$key
  mkdir -p "$dir"
fi

# The inputs, at the same place under the fixed folder (written whole, then renamed: another
# clone may be doing the same at this moment). A copy already there is left alone: the key holds
# its contents, and a rewrite would give it a new time, after which every clone whose files
# depend on it would build them again.
for file in "${inputs[@]}"; do
  target=$dir/${file#"$build"/}
  if [ -f "$target" ] && cmp -s "$file" "$target"; then continue; fi
  mkdir -p "$(dirname "$target")"
  tmp=$(mktemp "$target.XXXXXX")
  cp "$file" "$tmp"
  mv -f "$tmp" "$target"
done

# The command with the build folder's paths moved under the fixed one; the .pch and the
# dependency file are written to temporary names in it, then brought back.
unrelocated() { local path=${1//@BUILD@/$build}; printf '%s' "${path//@SOURCE@/$source}"; }
args=()
output="" depfile="" next=""
for arg in "${relocated[@]}"; do
  case $next in
    o) output=$(unrelocated "$arg"); arg=@OUT@ ;;
    MF) depfile=$(unrelocated "$arg"); arg=@DEP@ ;;
  esac
  next=""
  case $arg in
    -o) next=o ;;
    -MF) next=MF ;;
  esac
  arg=${arg//@BUILD@/$dir}
  args+=("${arg//@SOURCE@/$dir}")
done
[[ $output == /* ]] || output=$PWD/$output
[[ -z $depfile || $depfile == /* ]] || depfile=$PWD/$depfile

# A header another clone has built with this very command is taken as it is.
built=$dir/built.pch
built_dep=$dir/built.d
if [ -f "$built" ] && { [ -z "$depfile" ] || [ -f "$built_dep" ]; }; then
  mkdir -p "$(dirname "$output")"
  tmp=$(mktemp "$output.XXXXXX")
  cp "$built" "$tmp"
  mv -f "$tmp" "$output"
  if [ -n "$depfile" ]; then
    mkdir -p "$(dirname "$depfile")"
    sed -e "s|@OUTPUT@|$output|g" "$built_dep" >"$depfile"
  fi
  exit 0
fi
tmp_out=$(mktemp "$dir/pch.XXXXXX")
tmp_dep=$(mktemp "$dir/dep.XXXXXX")
trap 'rm -f "$tmp_out" "$tmp_dep"' EXIT
for i in "${!args[@]}"; do
  case ${args[$i]} in
    @OUT@) args[$i]=$tmp_out ;;
    @DEP@) args[$i]=$tmp_dep ;;
  esac
done

(cd "$dir" && "${args[@]}")
# Kept for the other clones (the dependencies first: the header is what they look for).
if [ ! -f "$built" ]; then
  keep=$(mktemp "$dir/keep.XXXXXX")
  sed -e "s|$tmp_out|@OUTPUT@|g" "$tmp_dep" >"$keep"
  mv -f "$keep" "$built_dep"
  keep=$(mktemp "$dir/keep.XXXXXX")
  cp "$tmp_out" "$keep"
  mv -f "$keep" "$built"
fi
mkdir -p "$(dirname "$output")"
mv -f "$tmp_out" "$output"
if [ -n "$depfile" ]; then
  mkdir -p "$(dirname "$depfile")"
  # The dependencies keep the fixed folder's copies of the inputs: the files that use the .pch
  # need them, so the .pch is built again when they are gone.
  sed -e "s|$tmp_out|$output|g" "$tmp_dep" >"$depfile"
fi
