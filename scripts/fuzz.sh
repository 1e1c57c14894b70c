#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (build-fuzz/) and runs each for SECONDS (default 20) from its
# seed corpus in fuzz/corpus/<harness>/. New inputs go to a scratch copy, never into the repository. Any
# crash, sanitizer report or broken property fails the run and leaves the input under build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLAYDOCK_FUZZ=ON \
  -DPLAYDOCK_TESTS=OFF -DPLAYDOCK_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j "$(nproc)"

mkdir -p build-fuzz/crashes
status=0
for harness in build-fuzz/fuzzers/*_fuzzer; do
  name=$(basename "$harness")
  work=$(mktemp -d)
  cp -r "fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$harness" -max_total_time="$seconds" -rss_limit_mb=4096 -timeout=20 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/crashes/$name-" "$work" 2>"build-fuzz/$name.log"; then
    tail -n 40 "build-fuzz/$name.log"
    status=1
  fi
  grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+ +DONE)" "build-fuzz/$name.log" || true
  rm -rf "$work"
done
exit $status
