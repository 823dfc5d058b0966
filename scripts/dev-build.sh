#!/usr/bin/env bash
# Developer build in its own tree: scripts/dev-build.sh NAME [TARGET...]
# Configures build/NAME (sanitized debug, tests and benchmarks on, as the test
# command builds them) with Ninja and ccache when they are installed, then
# builds the given targets (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/dev-build.sh NAME [TARGET...]}; shift
source scripts/build-env.sh
dir=build/$name
brenfold_configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DBRENFOLD_SANITIZE=ON -DBRENFOLD_TESTS=ON -DBRENFOLD_BENCH=ON
jobs=${JOBS:-3}
if [ $# -eq 0 ]; then
  cmake --build "$dir" -j "$jobs"
else
  cmake --build "$dir" -j "$jobs" --target "$@"
fi
