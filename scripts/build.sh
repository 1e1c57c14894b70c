#!/usr/bin/env bash
# Configures and builds one build folder: build/ (the program folder is build/app/) or, with
# "asan", build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

kind=${1:-release}
case "$kind" in
  release) dir=build; options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan) dir=build-asan; options=(-DCMAKE_BUILD_TYPE=Debug -DPLAYDOCK_SANITIZE=ON -DPLAYDOCK_BENCH=OFF) ;;
  *) echo "usage: $0 [release|asan]" >&2; exit 2 ;;
esac

cmake -S . -B "$dir" -G Ninja "${options[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
