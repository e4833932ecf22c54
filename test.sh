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
if [ "$preset" = tsan ]; then
  cmake --build --preset "$preset" -j "$jobs" --target threaded_tests
else
  cmake --build --preset "$preset" -j "$jobs"
fi
ctest --preset "$preset" -j "$jobs"
