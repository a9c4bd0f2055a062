#!/usr/bin/env bash
# Sets Tarvik up on this machine: installs the dependencies and builds the release
# configuration. The application itself is not built yet; see README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF
cmake --build "$build"

echo
echo "Tarvik's libraries are built in $build."
echo "The application and the demo Mac are not built yet, so there is nothing to run."
