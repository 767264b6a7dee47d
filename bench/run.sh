#!/usr/bin/env bash
# Builds the programs and the benchmarks with the release preset, makes the large inputs
# (once) in $MT_BENCH_DIR (default /tmp/mt-bench, outside the repository), runs the
# micro-benchmarks, then our programs, the floor (cat, cp) and the numpy peer side by
# side, and prints times, ratios and peak memory.
#
#   bash bench/run.sh [ROUNDS]        (default 7 rounds; the numpy peer runs at most 3)
#   bash bench/run.sh --layers [ROUNDS]   the heads file of 20 layers (bench/layers.py),
#                                     made once in build/bench-layers (about 4.8 GB)
#   bash bench/run.sh --cli [ROUNDS]  gridprobe's command line alone: --as csv of one
#                                     1000 x 1000 layer against cp of its bytes, --list of
#                                     the 1 GB heads file against a warm cat of it
#   bash bench/run.sh --png [ROUNDS]  gridprobe --png of one 1000 x 1000 layer against the
#                                     dbf-style table of it (bench/picture.py), then the
#                                     same in memory (picture_bench)
#   bash bench/run.sh --tally [ROUNDS]  tally on MODFLOW 6 observation text (1000 x 2400)
#                                     and on HYDMOD files of 16384 items, each against cat
#                                     of its two files, in paired rounds (bench/tally_bench.py)
#
# Needs /usr/bin/python3 with numpy (Debian: python3-numpy), and /usr/bin/time for the
# peak memory (Debian: time; without it the figures come from wait4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
inputs=${MT_BENCH_DIR:-/tmp/mt-bench}
layers=no
cli=no
png=no
tally=no
if [ "${1:-}" = --layers ]; then
  layers=yes
  shift
elif [ "${1:-}" = --cli ]; then
  cli=yes
  shift
elif [ "${1:-}" = --png ]; then
  png=yes
  shift
elif [ "${1:-}" = --tally ]; then
  tally=yes
  shift
fi
rounds=${1:-7}

cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target bench >/dev/null
build="$root/build/release"

if [ $layers = yes ]; then
  echo "load: $(uptime)"
  echo "making the layered inputs in $root/build/bench-layers (kept between runs)"
  "$build/bench/make_inputs" "$root/build/bench-layers" --layers
  /usr/bin/python3 "$root/bench/layers.py" "$build" "$root/build/bench-layers" "$rounds"
  exit 0
fi

if [ $tally = yes ]; then
  echo "load: $(uptime)"
  echo "making the tally inputs in $inputs/tally (kept between runs)"
  /usr/bin/python3 "$root/bench/tally_bench.py" "$build" "$inputs" "${1:-11}"
  exit 0
fi

echo "load: $(uptime)"
echo "making inputs in $inputs (kept between runs)"
"$build/bench/make_inputs" "$inputs"

if [ $png = yes ]; then
  /usr/bin/python3 "$root/bench/picture.py" "$build" "$inputs" "$rounds"
  if [ -x "$build/bench/picture_bench" ]; then
    "$build/bench/picture_bench" --benchmark_min_time=0.5
  fi
  exit 0
fi
if [ $cli = yes ]; then
  /usr/bin/python3 "$root/bench/compare.py" --cli "$build" "$inputs" "$rounds"
  exit 0
fi

if [ -x "$build/bench/micro_bench" ]; then
  "$build/bench/micro_bench" --benchmark_min_time=0.2
fi

/usr/bin/python3 "$root/bench/compare.py" "$build" "$inputs" "$rounds"
