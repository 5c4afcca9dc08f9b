#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer: a Debug build in its own
# folder (build-sanitize, or KORVELTA_SANITIZE_BUILD_DIR) with its own private database cluster,
# run by ctest. Arguments go to ctest (e.g. -R test_menu). Run it before submitting a change to
# the platform layer or the frame: a use after free or a wrong downcast there reaches every
# screen, and often shows in no ordinary test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KORVELTA_SANITIZE_BUILD_DIR:-build-sanitize}
sanitizers=address,undefined
# Undefined behaviour stops the program like a memory error does, so that ctest sees it.
flags="-fsanitize=$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer"
# GCC's sanitizers, as this run has always had them (clang's would add checks of its own); the
# compiler of an existing folder is kept.
CC=${CC:-gcc} CXX=${CXX:-g++} \
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVELTA_TESTS=ON -DKORVELTA_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
cmake --build "$build"

# Leak detection is off. Qt keeps much of what it allocates until the process ends and frees
# none of it then (the platform plugin, the font database, style and locale caches, the event
# dispatcher's thread data), and so do the libraries it loads; a leak of ours is reported with
# Qt's frames on its stack as well, so no suppression list tells the two apart. This run looks
# for uses after free, overflows, bad downcasts and other undefined behaviour.
# new_delete_type_mismatch=0: the web engine frees some of its own objects with a smaller sized
# delete when a page is destroyed, inside its uninstrumented library, which we cannot mend.
export ASAN_OPTIONS=detect_leaks=0:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1:new_delete_type_mismatch=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}
export UBSAN_OPTIONS=print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}
ctest --test-dir "$build" --output-on-failure -j "${KORVELTA_TEST_JOBS:-$(nproc)}" "$@"
