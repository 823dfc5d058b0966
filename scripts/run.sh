#!/usr/bin/env bash
# Sets up, builds the library and the host program, and runs the host's main
# job; then the same in the older build flavour (build/legacy).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
jobs=$(nproc)
brenfold_configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENFOLD_TESTS=OFF
cmake --build build/release -j "$jobs" --target brenfold_host
build/release/bin/brenfold_host "$@"
brenfold_configure build/legacy -DBRENFOLD_FLAVOUR=legacy -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DBRENFOLD_SANITIZE=OFF -DBRENFOLD_TESTS=ON -DBRENFOLD_BENCH=OFF
cmake --build build/legacy -j "$jobs" --target brenfold_host
build/legacy/bin/brenfold_host "$@"
