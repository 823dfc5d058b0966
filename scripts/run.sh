#!/usr/bin/env bash
# Sets up, builds the library and the host program, and runs the host's main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
jobs=$(nproc)
brenfold_configure build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRENFOLD_TESTS=OFF
cmake --build build/release -j "$jobs" --target brenfold_host
build/release/bin/brenfold_host "$@"
