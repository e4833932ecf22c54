#!/usr/bin/env bash
# Installs what is missing, builds and runs the test suite.
#   ./test.sh          release build, every test
#   ./test.sh asan     address + undefined-behaviour sanitizers, every test
#   ./test.sh tsan     thread sanitizer, the tests labelled "threaded"
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./scripts/setup.sh
preset=${1:-release}
jobs=${JOBS:-$(nproc)}
cmake --preset "$preset" >/dev/null
# Each configuration builds what its tests run: release everything (programs and benchmarks
# included), asan the test programs and the programs they run, tsan the threaded tests' programs.
case "$preset" in
  tsan) cmake --build --preset "$preset" -j "$jobs" --target threaded_tests ;;
  asan) cmake --build --preset "$preset" -j "$jobs" --target test_programs ;;
  *) cmake --build --preset "$preset" -j "$jobs" ;;
esac
ctest --preset "$preset" -j "$jobs"
