#!/usr/bin/env bash
# Installs the dependencies, builds the debug configuration with AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test with ctest; the tests of
# objects shared between threads run once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Test programs whose objects are shared between threads; they run again under ThreadSanitizer.
thread_tests=(rimvale_memory_file_system_test rimvale_cached_file_system_test
              rimvale_read_caching_file_system_test)

# The objects that several threads share, once more under ThreadSanitizer.
threaded=build/debug-threads
cmake -S . -B "$threaded" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIK_THREAD_SANITIZE=ON
cmake --build "$threaded" --target "${thread_tests[@]}"
ctest --test-dir "$threaded" --output-on-failure -j "$(nproc)" -R "^($(IFS='|'; echo "${thread_tests[*]}"))\\."

build=build/debug-sanitized
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=ON
cmake --build "$build"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
