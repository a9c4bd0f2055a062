#!/usr/bin/env bash
# Sets Tarvik up on this machine: installs the dependencies, builds the release configuration
# and lays out the demo Mac. The application itself is not built yet; see README.md.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF
cmake --build "$build"
"$build/demo/tarvik-demo-mac"

echo
echo "Tarvik's libraries and the demo Mac tool are built in $build."
echo "The application is not built yet, so there is nothing to run."
