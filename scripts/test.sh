#!/usr/bin/env bash
# Sets everything up and runs every test: the format and layering checks, the test suite of the normal build,
# the Debian package's install test, the same suite built with sanitizers, and a short run of every fuzzer.
# Every test that needs a desktop runs on one of its own (scripts/desktop-session.sh --test): its own Xvfb
# display with a window manager, session bus, keyring, folders and processes, so that all run side by side.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
scripts/check-format.sh
scripts/check-layers.sh

run_suite() {
  local dir=$1
  ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
}

scripts/build.sh release
run_suite build

# The Debian package: built, linted, installed with apt, used by an ordinary user, upgraded and purged.
# It installs into this machine and makes a user of its own, so it needs root.
if [[ $(id -u) -eq 0 ]]; then
  tests/install/check_package.sh build
else
  sudo tests/install/check_package.sh build
fi

scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 run_suite build-asan

# Every reader of outside input, fuzzed briefly: any crash or sanitizer report fails the run.
scripts/fuzz.sh 20
