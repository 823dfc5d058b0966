#!/usr/bin/env bash
# Sets up, builds everything twice and runs every test in both trees:
#   build/test      Debug under AddressSanitizer and UBSan, with the benchmarks
#                   (compiled only, without the sanitizers);
#   build/test-opt  optimised (-O1, no debug information) without sanitizers;
# then the older build flavour, optimised only, in build/legacy: the same
# flags as build/test-opt, so its shared objects come from the compiler
# cache and it compiles only its own units; it runs only its own tests.
# Each tree's run is held against what it registered (check-test-run.py).
# Every phase reports its wall time and the CPU time (user + sys) it used.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
# Units compiled with the precompiled headers are cached too, so that the
# legacy tree takes the objects it shares with build/test-opt from the cache.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
jobs=$(nproc)
san=build/test
opt=build/test-opt
legacy=build/legacy

# cpu: CPU seconds (user + sys) of the finished children of this shell, in
# $cpu. `times` must run in this shell (not in a pipe or a substitution).
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
cpu=0
children_cpu() {
  times > "$times_file"
  cpu=$(python3 -c 'import re, sys
line = open(sys.argv[1]).read().splitlines()[1]
print(sum(int(m) * 60 + float(s) for m, s in re.findall(r"(\d+)m([\d.]+)s", line)))' "$times_file")
}

report=()
# phase NAME COMMAND...: runs the command, prints and records its wall and
# CPU time (also when it fails, so a failed run still shows its cost).
phase() {
  local name=$1; shift
  local t0=$SECONDS c0 rc=0
  children_cpu
  c0=$cpu
  "$@" || rc=$?
  children_cpu
  report+=("$name $((SECONDS - t0)) s (cpu $(python3 -c "print(round($cpu - $c0))") s)")
  echo "test.sh: phase ${report[-1]}"
  return "$rc"
}

# run_tests DIR: every CTest entry of the tree, held against what it
# registered; then the ten slowest entries with their wall times.
run_tests() {
  local dir=$1 rc=0
  rm -rf "$dir/test-reports" "$dir/ctest-times.xml"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --no-tests=error \
    --output-junit "$PWD/$dir/ctest-times.xml" || rc=1
  scripts/check-test-run.py "$dir" || rc=1
  slowest "$dir/ctest-times.xml" || true
  return "$rc"
}

# slowest FILE: the ten slowest entries of a CTest JUnit report.
slowest() {
  python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
cases = ET.parse(sys.argv[1]).getroot().iter("testcase")
times = sorted(((float(c.get("time", 0)), c.get("name")) for c in cases), reverse=True)
print("test.sh: the ten slowest CTest entries")
for t, name in times[:10]:
    print("test.sh:   %7.1f s  %s" % (t, name))
PY
}

# A failed test run does not stop the other tree's; a failed build does.
start=$SECONDS
failed=0
phase configure brenfold_configure "$san" -DCMAKE_BUILD_TYPE=Debug -DBRENFOLD_SANITIZE=ON -DBRENFOLD_TESTS=ON \
  -DBRENFOLD_BENCH=ON
phase build cmake --build "$san" -j "$jobs"
phase test run_tests "$san" || failed=1
# The house rules over the sources (scripts/house-checks.enforce).
phase house scripts/check-house.py || failed=1
phase opt-configure brenfold_configure "$opt" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -fstrict-aliasing -g0 -DNDEBUG" -DBRENFOLD_SANITIZE=OFF -DBRENFOLD_TESTS=ON \
  -DBRENFOLD_BENCH=OFF
phase opt-build cmake --build "$opt" -j "$jobs"
phase opt-test run_tests "$opt" || failed=1
phase legacy-configure brenfold_configure "$legacy" -DBRENFOLD_FLAVOUR=legacy -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -fstrict-aliasing -g0 -DNDEBUG" -DBRENFOLD_SANITIZE=OFF -DBRENFOLD_TESTS=ON \
  -DBRENFOLD_BENCH=OFF
phase legacy-build cmake --build "$legacy" -j "$jobs"
phase legacy-test run_tests "$legacy" || failed=1
children_cpu
line="test.sh:"
for r in "${report[@]}"; do line+=" $r,"; done
echo "$line total $((SECONDS - start)) s (cpu $(python3 -c "print(round($cpu))") s) on $jobs cores"
exit "$failed"
