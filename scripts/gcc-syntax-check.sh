#!/usr/bin/env bash
# Checks every source of the tree, tests included, with g++'s front end under the project's
# warnings as errors. The sanitized trees are built with clang; this keeps the tree building
# with the machine's default compiler too, at a fraction of a g++ build's cost: apart from the
# four precompiled header sets, nothing is optimized, written or linked.
# Usage: scripts/gcc-syntax-check.sh [JOBS] (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}
tree=build/gcc-syntax
cmake --preset gcc-syntax > /dev/null
cd "$tree"
ninja build.ninja > /dev/null  # brought up to date first, so the targets below are its own
targets=$(ninja -t targets all)
# The steps are run directly, not through ninja, which would first build and link whatever a
# target depends on. moc's output first, which the Qt sources include.
sed -n 's/^\([^:]*_autogen\/timestamp\): CUSTOM_COMMAND$/\1/p' <<< "$targets" |
  xargs ninja -t commands -s | xargs -d '\n' -P "$jobs" -n 1 sh -c
ninja -j "$jobs" $(sed -n 's/^\([^:]*\.gch\): .*/\1/p' <<< "$targets")
sed -n 's/^\([^:]*\.o\): C\(XX\)\?_COMPILER_.*/\1/p' <<< "$targets" |
  xargs ninja -t commands -s | sed 's/$/ -fsyntax-only/' |
  xargs -d '\n' -P "$jobs" -n 1 sh -c
