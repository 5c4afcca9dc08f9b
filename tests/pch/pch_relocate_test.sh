#!/usr/bin/env bash
# Two clones in different folders build the same precompiled header through cmake/pch-relocate.sh:
# the second takes the header the first built and rewrites nothing in the shared folder, so the
# files of the first clone that depend on it are not built again.
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export KORVELTA_PCH_ROOT=$work/pch

# A stand-in compiler: counts its runs and writes the header and its dependencies.
cat >"$work/cxx" <<'CXX'
#!/usr/bin/env bash
[ "${1:-}" = --version ] && { echo "cxx 1"; exit 0; }
echo run >>"$COUNT"
out="" dep="" next="" input=""
for a in "$@"; do
  case $next in o) out=$a ;; MF) dep=$a ;; esac
  next=""
  case $a in -o) next=o ;; -MF) next=MF ;; *.hxx) input=$a ;; esac
done
cat "$input" >"$out"
echo "$out: $input" >"$dep"
CXX
chmod +x "$work/cxx"
export COUNT=$work/count

clone() {
  local src=$work/$1 build=$work/$1/build
  mkdir -p "$build/pch"
  printf '#include <vector>\n' >"$build/pch/cmake_pch.hxx"
  (cd "$build" && bash "$script" "$src" "$build" "$work/cxx" -x c++-header -emit-pch \
      -o pch/cmake_pch.hxx.pch -MF pch/cmake_pch.d "$build/pch/cmake_pch.hxx")
}

clone um
copia=$(find "$KORVELTA_PCH_ROOT" -name cmake_pch.hxx)
antes=$(stat -c %Y.%N "$copia" 2>/dev/null || stat -c %Y "$copia")
sleep 1.1
clone dois
depois=$(stat -c %Y.%N "$copia" 2>/dev/null || stat -c %Y "$copia")

fail() { echo "FAIL: $*"; exit 1; }
[ "$(wc -l <"$COUNT")" -eq 1 ] || fail "the second clone compiled the header again"
[ "$antes" = "$depois" ] || fail "the shared copy of the header was rewritten"
cmp -s "$work/um/build/pch/cmake_pch.hxx.pch" "$work/dois/build/pch/cmake_pch.hxx.pch" || fail "headers differ"
grep -q "^$work/dois/build/pch/cmake_pch.hxx.pch:" "$work/dois/build/pch/cmake_pch.d" ||
  fail "the dependencies do not name the second clone's header"
echo ok
