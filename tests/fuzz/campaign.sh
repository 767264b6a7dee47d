#!/usr/bin/env bash
# A fuzzing campaign, run by hand (never from CI, whose fuzz step is smoke.sh): fuzzes
# each named target, or every target when none is named, one after another for SECONDS
# seconds each, with a fresh seed, from its committed corpus. Then the inputs it found
# that reach what the committed corpus does not are merged into tests/fuzz/corpus/TARGET
# (libFuzzer's -merge=1 adds only those), and an input that broke the target is kept in
# tests/fuzz/crashes/TARGET/, where smoke.sh and the replay tests of the normal build run
# it from then on. A target stops at its first failure. Commit the corpus as it grows, and
# a kept crash input together with the fix of its fault (until then CI fails on it).
#
# Usage: bash tests/fuzz/campaign.sh SECONDS [TARGET...]
# Exit status 1 when any target broke.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ || $1 -eq 0 ]]; then
  echo "usage: bash tests/fuzz/campaign.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
cd "$root"
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" _fuzz.cpp)"); done
fi
for target in "${targets[@]}"; do
  if [[ ! -f tests/fuzz/${target}_fuzz.cpp ]]; then
    echo "campaign: no fuzz target $target (tests/fuzz/${target}_fuzz.cpp)" >&2
    exit 2
  fi
done
if ! command -v clang++ >/dev/null; then
  echo "campaign: the fuzz build needs clang (Debian: clang libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
bin=$root/build/fuzz/tests/fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The options every run of a target takes, in `options`, as smoke.sh gives them.
options_for() {
  local target=$1
  options=(-timeout=30 -rss_limit_mb=2048)
  # The programs' run-time error reports go to standard error on every such input.
  if [[ $target == tally_run || $target == gridprobe_run ]]; then options+=(-close_fd_mask=2); fi
}

failed=0
for target in "${targets[@]}"; do
  place=$work/$target
  corpus=$root/tests/fuzz/corpus/$target
  mkdir -p "$place/new" "$place/tmp" "$corpus"
  seed=$(( $(od -An -N4 -tu4 /dev/urandom) % 2147483646 + 1 ))
  before=$(find "$corpus" -type f | wc -l)
  options_for "$target"
  fuzz_options=("${options[@]}" -seed="$seed" -max_total_time="$seconds" -print_final_stats=1
                -artifact_prefix="$place/found-")
  if [[ -f tests/fuzz/$target.dict ]]; then fuzz_options+=(-dict="$root/tests/fuzz/$target.dict"); fi
  echo "fuzz_$target: fuzzing for $seconds s from seed $seed"
  outcome="no failure"
  if ! TMPDIR=$place/tmp "$bin/fuzz_$target" "${fuzz_options[@]}" "$place/new" "$corpus" \
      >"$place/fuzz.log" 2>&1; then
    failed=1
    outcome="FAILED"
    tail -n 40 "$place/fuzz.log"
    for found in "$place"/found-{crash,leak,timeout,oom}-*; do
      [[ -f $found ]] || continue
      mkdir -p "tests/fuzz/crashes/$target"
      kept=tests/fuzz/crashes/$target/${found#"$place"/found-}
      cp "$found" "$kept"
      outcome+=", the input kept as $kept"
    done
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$place/fuzz.log")
  # Only the inputs that reach something new join the committed corpus.
  TMPDIR=$place/tmp "$bin/fuzz_$target" "${options[@]}" -merge=1 "$corpus" "$place/new" \
    >"$place/merge.log" 2>&1 || {
    echo "fuzz_$target: the merge into $corpus failed:"
    tail -n 20 "$place/merge.log"
    failed=1
  }
  after=$(find "$corpus" -type f | wc -l)
  echo "fuzz_$target: ${runs:-?} inputs, $outcome; $((after - before)) new corpus inputs" \
    "(${corpus#"$root"/} holds $after)"
done
echo "campaign: $(git status --short --untracked-files=all -- tests/fuzz/corpus tests/fuzz/crashes |
  wc -l) files new in tests/fuzz/corpus and tests/fuzz/crashes, to commit"
exit "$failed"
