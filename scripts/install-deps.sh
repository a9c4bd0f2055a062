#!/usr/bin/env bash
# Installs Tarvik's dependencies from Debian's packages with apt-get: the packages that build it,
# package it and that it uses at run time; with --tests also those that only the tests and the
# benchmarks need. Safe to run again: packages already installed are skipped. Runs as root or
# through sudo.
set -euo pipefail

build_and_run=(
  # the build, and the library dependencies of the Debian package that cpack makes
  cmake ninja-build g++ pkg-config lld dpkg-dev file
  # libraries of the system
  nlohmann-json3-dev libplist-dev libicu-dev libssl-dev libsqlite3-dev
  libyara-dev libcurl4-openssl-dev libsecret-1-dev libglib2.0-dev libexpat1-dev
  # update archives: zip and tar through libarchive, disk images through 7-Zip, GNU tar
  libarchive-dev 7zip tar
  # the sound server's client, through which capture streams are listed
  libpulse-dev
  # the file-system UUID of a Mac volume's block device, where udev keeps no by-uuid links
  libblkid-dev
  # user interface, and the X server's own library for desktop switches
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  # Qt's decoder of app icons (.icns)
  qt6-image-formats-plugins
  # Qt's platform plugin for Wayland desktops, which Qt loads by itself
  qt6-wayland
  # keyboard layouts, and faked key presses for global hot keys
  libxkbcommon-dev libxkbcommon-x11-dev libxcb-xtest0-dev
  # the administrator's approval for setting TarvikHelper up
  pkexec
)

tests=(
  # the tests' framework, the benchmarks' and the formatter the code is kept in
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine clang-format
  # the sanitized builds' compiler, its sanitizer runtimes, and the symbolizer that puts file
  # names and lines into their reports
  clang libclang-rt-dev llvm
  # counts the system calls of one startup look in its benchmark
  strace
  # the rules engine's own command, which the rules benchmark compares with
  yara
  # the download command, which the downloads benchmark compares with
  curl
  # the tests' Mac volumes: ext4 images made from a folder, and a mirror mount of one
  e2fsprogs bindfs
  # private message buses for the tests of D-Bus peers
  dbus-daemon
  # a Secret Service of the tests' own, for the trust key in a keyring
  gnome-keyring
  # a private sound server and a recorder for the tests of the microphone reader
  pulseaudio pulseaudio-utils
  # an X server of the tests' own, for the tray icon, and a compositor to run on it
  xvfb xcompmgr
  # one font on every machine, so text draws the same in screenshot tests
  fonts-dejavu-core
  # a face with digits of unequal width, for the tests of digits drawn equally wide
  fonts-cantarell
  # the install test's checks of the desktop entry and the AppStream metainfo
  desktop-file-utils appstream
)

packages=("${build_and_run[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${tests[@]}") ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "All dependencies are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
sudo_if_needed apt-get update -q
sudo_if_needed apt-get install -y -q --no-install-recommends "${missing[@]}"
