#!/usr/bin/env bash
# Sets up, builds everything under AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DBRENFOLD_SANITIZE=ON -DBRENFOLD_TESTS=ON -DBRENFOLD_BENCH=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure
