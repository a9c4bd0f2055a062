#!/usr/bin/env bash
# Sets Tarvik up on this machine and starts it: installs the packages that build it and that it
# uses at run time (not those of the tests), builds the release configuration, lays out the demo
# Mac and, when a display is there, opens Tarvik on it (the first run, at the first launch).
# Without a display it prints the command that starts Tarvik, by its full path.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build/release
# Configured for the prefix /usr, the one its Debian package installs into.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DTARVIK_TESTS=OFF
cmake --build "$build"
"$build/demo/tarvik-demo-mac"

program="$PWD/$build/Tarvik/app/tarvik"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  echo
  echo "Starting Tarvik on the demo Mac."
  exec "$program"
fi

echo
echo "Tarvik is built, and the demo Mac is laid out. No display is set, so start Tarvik on a"
echo "desktop with:"
echo
echo "    $program"
echo
echo "and look at another Mac folder with:"
echo
echo "    $program --mac FOLDER"
