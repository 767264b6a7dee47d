#!/usr/bin/env bash
# A short run of every fuzz target, for CI. Builds the "fuzz" preset (clang, libFuzzer,
# address and undefined-behaviour sanitizers), then fuzzes each target for SECONDS
# seconds (first argument, default 20) from its seed corpus in tests/fuzz/corpus/. New
# inputs go to a scratch folder, not to the committed corpus; an input that breaks a
# target is kept in build/fuzz/findings/. Exit status 1 when any target broke.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
bin=$root/build/fuzz/tests/fuzz
findings=$root/build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
for target in format_read free_form record_read tokens tally_run real_digits integer_row model_forms \
    discretization gridprobe_run command_options; do
  mkdir "$work/$target"
  options=(-seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$findings/$target-")
  if [[ -f $root/tests/fuzz/$target.dict ]]; then
    options+=(-dict="$root/tests/fuzz/$target.dict")
  fi
  # The programs' run-time error reports go to standard error on every such input.
  if [[ $target == tally_run || $target == gridprobe_run ]]; then options+=(-close_fd_mask=2); fi
  log=$work/$target.log
  if TMPDIR=$work "$bin/fuzz_$target" "${options[@]}" "$work/$target" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz_$target: ${runs:-?} inputs in ${seconds} s, no failure"
  else
    failed=1
    echo "fuzz_$target: FAILED; the input is in $findings"
    tail -n 40 "$log"
  fi
done
exit "$failed"
