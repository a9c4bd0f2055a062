#!/usr/bin/env bash
# Runs CI as the smallest machine the project may get would: a clean clone of HEAD, pinned to
# two cores (`nproc` then says 2, so the build and ctest run two jobs' worth). Prints the stage
# times of .ci/run and the total, and keeps the builds' .ninja_log files (what each step took)
# in /tmp/tarvik-ci-logs. Usage: scripts/ci-on-two-cores.sh [CORES] (default "0,1").
set -euo pipefail
cd "$(dirname "$0")/.."

cores=${1:-0,1}
clone=$(mktemp -d /tmp/tarvik-ci.XXXXXX)
# As open as an ordinary checkout: mktemp's 0700 would keep the tests' programs that drop to
# another user from running theirs.
chmod 755 "$clone"
logs=/tmp/tarvik-ci-logs
keep_logs() {
  mkdir -p "$logs"
  local build
  for build in "$clone"/build/*/; do
    [ -f "$build/.ninja_log" ] && cp "$build/.ninja_log" "$logs/$(basename "$build").ninja_log"
  done
  rm -rf "$clone"
}
trap keep_logs EXIT
git clone -q . "$clone"
cd "$clone"
start=$SECONDS
taskset -c "$cores" bash .ci/run
echo "Whole .ci/run on cores $cores: $((SECONDS - start)) s"
