#!/usr/bin/env bash
# Measures the CI run as CI makes it: a clean clone of HEAD, .ci/run on two
# cores (taskset when there are more), ccache off. Prints the phases, the
# compile cost per thousand lines of library and of test code, and the
# projection for a tree of N times today's code (default 10).
#   scripts/measure-ci.sh [N]
set -euo pipefail
cd "$(dirname "$0")/.."
factor=${1:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q . "$work/clone"
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -gt 2 ]; then pin=(taskset -c 0,1); fi
start=$SECONDS
(cd "$work/clone" && CCACHE_DISABLE=1 "${pin[@]}" bash .ci/run) > "$work/run.log" 2>&1 || {
  tail -40 "$work/run.log"; echo "measure-ci: the run failed" >&2; exit 1; }
total=$((SECONDS - start))
grep '^test.sh:' "$work/run.log"
echo "measure-ci: total $total s"
python3 scripts/build-cost.py "$work/clone" "$work/clone/build/test" "$factor" "$work/run.log"
