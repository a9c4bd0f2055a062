#!/usr/bin/env bash
# Installs the dependencies, those of the tests included, checks the formatting, checks every
# source with g++'s front end, builds the debug configuration with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer (warnings are errors) and runs every test with ctest; the tests of
# objects shared between threads run once more under ThreadSanitizer, and the libFuzzer targets
# are built from a plain configure. Prints the time of each stage at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_seconds=()
run_start=$SECONDS

# stage NAME COMMAND...: runs the command and remembers how long it took.
stage() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  stage_names+=("$name")
  stage_seconds+=($((SECONDS - start)))
}

print_stage_times() {
  echo
  echo "Stage times:"
  local i
  for i in "${!stage_names[@]}"; do
    printf '  %-34s %5d s\n' "${stage_names[$i]}" "${stage_seconds[$i]}"
  done
  printf '  %-34s %5d s\n' "total" $((SECONDS - run_start))
}
trap print_stage_times EXIT

stage "install" bash scripts/install-deps.sh --tests
stage "format" bash scripts/check-format.sh
# The sanitized trees are built with clang (below); every source goes through g++ too, front end
# only, so the tree builds with both compilers.
stage "g++ syntax check" bash scripts/gcc-syntax-check.sh

# CI needs line numbers in sanitizer reports, not full debug information: -g1 keeps objects
# small and links fast. Both sanitized trees are built with clang: it compiles them in about half
# the time g++ takes, which keeps CI on a two-core machine within its time. libFuzzer's targets
# are left out of these trees (their corpus replays are built and run all the same); a tree of
# their own shows that they build.
configure() {
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DTARVIK_LIBFUZZER=OFF "${@:2}"
}

# The tests of objects shared between threads (ctest label "threaded"), once more under
# ThreadSanitizer.
threaded=build/debug-threads
stage "configure (ThreadSanitizer)" configure "$threaded" -DTARVIK_THREAD_SANITIZE=ON
stage "build (ThreadSanitizer)" cmake --build "$threaded" --target tarvik_threaded_tests
stage "test (ThreadSanitizer)" ctest --test-dir "$threaded" --output-on-failure -j "$(nproc)" \
  -L '^threaded$'

# The libFuzzer targets build from a plain configure with clang, as a user makes it: the two
# targets that between them link every fuzzing copy of the project's libraries are built.
fuzz=build/fuzz
stage "configure (libFuzzer)" cmake -S . -B "$fuzz" -G Ninja -DCMAKE_CXX_COMPILER=clang++
stage "build (libFuzzer targets)" cmake --build "$fuzz" --target grants_fuzz unzip_fuzz

build=build/debug-sanitized
stage "configure (Address+UB sanitizers)" configure "$build" -DTARVIK_SANITIZE=ON
stage "build (Address+UB sanitizers)" cmake --build "$build"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
stage "test (Address+UB sanitizers)" ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
