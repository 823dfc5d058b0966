#!/usr/bin/env bash
# Developer build in its own tree: scripts/dev-build.sh NAME [TARGET...]
# Configures build/NAME (sanitized debug, tests on) through ccache when it is
# installed, then builds the given targets (all when none).
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/dev-build.sh NAME [TARGET...]}; shift
dir=build/$name
launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DBRENFOLD_SANITIZE=ON -DBRENFOLD_TESTS=ON "${launcher[@]}" >/dev/null
fi
jobs=${JOBS:-3}
if [ $# -eq 0 ]; then
  cmake --build "$dir" -j "$jobs"
else
  for t in "$@"; do cmake --build "$dir" -j "$jobs" --target "$t"; done
fi
