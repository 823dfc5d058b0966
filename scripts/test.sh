#!/usr/bin/env bash
# Sets up, builds everything under AddressSanitizer and UBSan, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
jobs=$(nproc)
dir=build/test
t0=$SECONDS
brenfold_configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DBRENFOLD_SANITIZE=ON -DBRENFOLD_TESTS=ON -DBRENFOLD_BENCH=ON
t1=$SECONDS
cmake --build "$dir" -j "$jobs"
t2=$SECONDS
rm -rf "$dir/test-reports"
ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error
scripts/check-test-run.py "$dir"
t3=$SECONDS
echo "test.sh: configure $((t1 - t0)) s, build $((t2 - t1)) s, test $((t3 - t2)) s on $jobs cores"
