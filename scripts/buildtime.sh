#!/usr/bin/env bash
# Measures the build as CI sees it: a cold build of a fresh clone, then a build of a second
# clone in another folder that finds the first one's objects in the compiler cache.
#
#   scripts/buildtime.sh [--cores N] [--commit REV] [--cold-only]
#
# --cores N    cores the builds may use (default 2): the first N of this shell's CPU set
# --commit REV what to measure (default HEAD; uncommitted changes are not measured)
# --cold-only  one cold build with the compiler cache off, and nothing else
#
# Both builds configure and build everything the test command builds (tests and benchmarks),
# in clones under a scratch folder (KORVELTA_BUILDTIME_DIR, default a new folder in $TMPDIR)
# that is removed at the end. The compiler cache is a private, empty one: neither the user's
# cache nor their ccache.conf affects the figures. The machine's load is printed with them,
# since other work on the same cores stretches the wall-clock times (the CPU time less so).
set -euo pipefail

cores=2
commit=HEAD
cold_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --commit) commit=$2; shift 2 ;;
    --cold-only) cold_only=1; shift ;;
    *) echo "usage: $0 [--cores N] [--commit REV] [--cold-only]" >&2; exit 2 ;;
  esac
done

repo=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$repo" rev-parse --verify "$commit^{commit}")
cpus=$(python3 -c "import os,sys; print(','.join(map(str, sorted(os.sched_getaffinity(0))[:int(sys.argv[1])])))" "$cores")
work=${KORVELTA_BUILDTIME_DIR:-$(mktemp -d "${TMPDIR:-/tmp}/korvelta-buildtime.XXXXXX")}
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

export CCACHE_DIR=$work/ccache CCACHE_CONFIGPATH=$work/ccache.conf KORVELTA_PCH_ROOT=$work/pch
mkdir -p "$CCACHE_DIR"
: >"$CCACHE_CONFIGPATH"

clone() {
  git clone -q --no-checkout "$repo" "$work/$1"
  git -C "$work/$1" checkout -q --detach "$rev"
}

# build FOLDER: configures and builds a clone on the chosen cores; prints
# "<wall seconds> <CPU seconds> <steps>".
build() {
  local src=$work/$1 start end
  start=$(date +%s.%N)
  (
    cd "$src"
    TIMEFORMAT='%U %S'
    { time {
        taskset -c "$cpus" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DKORVELTA_TESTS=ON -DKORVELTA_BENCH=ON >configure.log 2>&1
        taskset -c "$cpus" cmake --build build >build.log 2>&1
      } ; } 2>cpu.txt
  ) || { tail -30 "$src/build.log" >&2; exit 1; }
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" -v steps="$(grep -c '^\[' "$src/build.log")" \
      '{ printf "%.0f %.0f %d\n", e - s, $1 + $2, steps }' "$src/cpu.txt"
}

load() { cut -d' ' -f1-3 /proc/loadavg; }

echo "commit $(git -C "$repo" log -1 --format='%h %s' "$rev")"
echo "cores $cores (CPUs $cpus of $(nproc --all)); load average before: $(load)"

clone a
if [ "$cold_only" = 1 ]; then
  read -r wall cpu steps < <(CCACHE_DISABLE=1 build a)
  echo "cold build, compiler cache off: ${wall} s (CPU ${cpu} s, ${steps} steps); load: $(load)"
  exit 0
fi

read -r wall cpu steps < <(build a)
echo "cold build, empty compiler cache: ${wall} s (CPU ${cpu} s, ${steps} steps); load: $(load)"

clone b
ccache -z >/dev/null
read -r wall cpu steps < <(build b)
stats=$(ccache --print-stats)
stat() { awk -v k="$1" '$1 == k { print $2 }' <<<"$stats"; }
hits=$(( $(stat direct_cache_hit) + $(stat preprocessed_cache_hit) ))
misses=$(stat cache_miss)
echo "second folder, same cache: ${wall} s (CPU ${cpu} s, ${steps} steps);" \
     "cache hits ${hits} of $((hits + misses)) ($(( 100 * hits / (hits + misses > 0 ? hits + misses : 1) ))%)"
echo "cache size after both builds: $(du -sh "$CCACHE_DIR" | cut -f1)"
