#!/usr/bin/env bash
# The test command: set-up if needed, build, run every test against a private database cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KORVELTA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVELTA_TESTS=ON \
      -DKORVELTA_BENCH=ON >/dev/null
cmake --build "$build"
jobs=$(nproc)
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
