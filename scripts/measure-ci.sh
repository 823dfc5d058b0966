#!/usr/bin/env bash
# Measures the CI run as CI makes it: a clean clone of HEAD, .ci/run with
# CI=true on two cores (taskset when there are more; CORES=a,b picks them),
# with an empty compiler cache of its own (a fresh machine's: the set-up
# installs ccache, and the older build flavour takes its shared objects
# from what the optimised tree stored in it).
# Prints the phases of both trees (wall and CPU seconds), the compile cost
# per thousand lines of library and of test code in each tree, and the
# projection for a tree of N times today's code (default 10).
#   scripts/measure-ci.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
factor=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then pin=(taskset -c "${CORES:-0,1}"); fi
start=$SECONDS
failed=0
(cd "$work/clone" && CI=true CCACHE_DIR="$work/ccache" "${pin[@]}" bash .ci/run) > "$work/run.log" 2>&1 || failed=1
total=$((SECONDS - start))
if [ "$failed" = 1 ]; then tail -40 "$work/run.log"; fi
grep '^test.sh:' "$work/run.log"
echo "measure-ci: total $total s"
python3 scripts/build-cost.py "$work/clone" "$factor" "$work/run.log" "$work/clone/build/test" "$work/clone/build/test-opt"
if [ "$failed" = 1 ]; then echo "measure-ci: the run failed" >&2; exit 1; fi
