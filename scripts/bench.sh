#!/usr/bin/env bash
# Builds the optimised tree with the benchmarks (build/bench), runs every
# benchmark program pinned to one core with repetitions, runs each benchmark
# alone in a fresh process as well (three repetitions), and writes docs/performance.md from the
# results and bench/aims.tsv. Fails (after writing the file) when a
# baseline takes under a few nanoseconds, when a benchmark alone and in its
# program disagree beyond the noise, or when a program fails.
#
#   BENCH_CORE     the core to pin to (default: the last one)
#   BENCH_REPS     repetitions of each benchmark (default 5)
#   BENCH_MIN_TIME seconds per repetition (default 0.2)
#   BENCH_ALONE    0 skips the runs alone
#   BENCH_FILTER   a regex of the programs to run (default all; the report
#                  then covers those only)
#   JOBS           build jobs (default 4)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
source scripts/build-env.sh
dir=build/bench
brenfold_configure "$dir" -DCMAKE_BUILD_TYPE=Release -DBRENFOLD_BENCH=ON -DBRENFOLD_TESTS=OFF
cmake --build "$dir" -j "${JOBS:-4}"

core=${BENCH_CORE:-$(( $(nproc --all) - 1 ))}
reps=${BENCH_REPS:-5}
min_time=${BENCH_MIN_TIME:-0.2}
results=$dir/results
rm -rf "$results"
mkdir -p "$results"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
for prog in "$dir"/bin/bench_*; do
  name=$(basename "$prog")
  if [ -n "${BENCH_FILTER:-}" ] && ! [[ $name =~ $BENCH_FILTER ]]; then continue; fi
  echo "bench: $name" >&2
  if ! taskset -c "$core" "$prog" --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
      --benchmark_out="$results/$name.json" --benchmark_out_format=json >"$results/$name.txt" 2>&1; then
    echo "bench: FAILED: $name (see $results/$name.txt)" >&2
    status=1
  fi
  if [ "${BENCH_ALONE:-1}" != 0 ]; then
    : >"$results/$name.alone.json"
    "$prog" --benchmark_list_tests | while read -r bench; do
      taskset -c "$core" "$prog" --benchmark_filter="^${bench}\$" --benchmark_min_time="$min_time" --benchmark_repetitions=3 \
        --benchmark_format=json >>"$results/$name.alone.json" 2>/dev/null ||
        echo "bench: FAILED: $name $bench alone" >&2
    done
  fi
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpus=$(nproc --all)
model=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
dirty=$(git status --porcelain 2>/dev/null | grep -v '^??' | head -1 || true)
{
  echo "- Commit: $commit${dirty:+ (with uncommitted changes)}, $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "- CPU: ${model:-unknown}, $cpus cores; benchmarks pinned to core $core"
  echo "- Compiler: $(g++ --version | head -1); Google Benchmark $(dpkg-query -W -f='${Version}' libbenchmark-dev 2>/dev/null || echo '?')"
  echo "- Repetitions: $reps of at least $min_time s each"
  echo "- Load average (1, 5, 15 min): $load_before at the start, $load_after at the end"
  if awk -v l="${load_after%% *}" -v b="${load_before%% *}" 'BEGIN { exit !(l > 1 || b > 1) }'; then
    echo "- The machine was shared and loaded while this ran (other builds): single figures"
    echo "  move by tens of percent from run to run; the ratios and spreads are what to read."
  fi
} >"$results/machine.md"
python3 bench/report.py bench/aims.tsv docs/performance.md "$results" --machine "$results/machine.md" || status=1
echo "bench: wrote docs/performance.md" >&2
exit $status
