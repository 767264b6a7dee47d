#!/usr/bin/env bash
# CI's fuzz step, with the same outcome on a fast or a loaded machine. Builds the "fuzz"
# preset (clang, libFuzzer, address and undefined-behaviour sanitizers); then, for each
# target, runs every input of its committed corpus (tests/fuzz/corpus/TARGET) and of its
# kept crash inputs (tests/fuzz/crashes/TARGET) once, and fuzzes it for a fixed number of
# inputs, RUNS (first argument, default 50000), from seed 1. New inputs go to a scratch
# folder, not to the committed corpus; an input that breaks a target is kept in
# build/fuzz/findings/. Exit status 1 when any target broke.
#
# Usage: bash tests/fuzz/smoke.sh [RUNS [TARGET...]]   (every target when none is named)
#
# A count of inputs rather than a time makes a fast and a loaded machine do the same
# work. The rest of what could make one run of a build differ from the next is held
# still too: the seed inputs are named in sorted order (a folder lists its files in an
# order of its own), nothing is reloaded on a timer, and each fuzzer runs without address
# randomisation, in a fixed environment, from paths of one length, since the fuzzer also
# learns from the pointer values that the code compares. (A build at another path lays
# its constants at other addresses, so some targets may try other inputs there.) An
# input found while fuzzing is also printed in base64, to be had again from a CI log.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
runs=${1:-50000}
shift || true
if [[ ! $runs =~ ^[0-9]+$ || $runs -eq 0 ]]; then
  echo "usage: bash tests/fuzz/smoke.sh [RUNS [TARGET...]]" >&2
  exit 2
fi
cd "$root"
if ! command -v clang++ >/dev/null; then
  echo "smoke: the fuzz build needs clang (Debian: clang libclang-rt-14-dev)" >&2
  exit 1
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null
bin=$root/build/fuzz/tests/fuzz
findings=$root/build/fuzz/findings
mkdir -p "$findings"
work=$(mktemp -d /tmp/fuzz-smoke.XXXXXX)
trap 'rm -rf "$work"' EXIT
fixed_addresses=(setarch "$(uname -m)" -R)
if ! "${fixed_addresses[@]}" true 2>/dev/null; then
  echo "smoke: cannot turn off address randomisation here; the inputs tried may differ" \
    "from run to run" >&2
  fixed_addresses=()
fi

# The options every run of a target takes, in `options`: limits far above what any input
# needs, so that only a hang or a runaway allocation meets them, on any machine.
options_for() {
  local target=$1
  options=(-timeout=30 -rss_limit_mb=2048)
  # The programs' run-time error reports go to standard error on every such input.
  if [[ $target == tally_run || $target == gridprobe_run || $target == gridprobe_values ]]; then
    options+=(-close_fd_mask=2)
  fi
}

# Prints a small input in base64, so that it can be had again from a CI log alone
# (base64 -d).
show() {
  if [[ $(stat -c %s "$1") -le 4096 ]]; then
    echo "the input, in base64:"
    base64 -w 76 "$1"
  fi
}

# Runs each committed input of the target once; on a failure, keeps the input that broke
# it in the findings and says which it was.
replay() {
  local target=$1 log=$work/$target/replay.log
  local inputs=()
  for folder in corpus crashes; do
    if [[ -d $root/tests/fuzz/$folder/$target ]]; then
      mapfile -t -O "${#inputs[@]}" inputs < <(find "$root/tests/fuzz/$folder/$target" -type f | LC_ALL=C sort)
    fi
  done
  replayed=${#inputs[@]}
  # Given no input, the fuzzer would fuzz without end.
  if [[ $replayed -eq 0 ]]; then return 0; fi
  options_for "$target"
  if TMPDIR=$work/$target/tmp "$bin/fuzz_$target" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
    return 0
  fi
  local input
  input=$(sed -n 's/^Running: //p' "$log" | tail -n 1)
  if [[ -f $input ]]; then
    cp "$input" "$findings/$target-replay-$(basename "$input")"
    echo "fuzz_$target: FAILED on the committed input ${input#"$root"/}; a copy is in $findings"
  else
    echo "fuzz_$target: FAILED before it ran any committed input"
  fi
  tail -n 40 "$log"
  return 1
}

# The inputs a target fuzzes: `runs`; none for gridprobe_values, which is replayed only
# while the fault kept in tests/fuzz/pending/gridprobe_values is open (each of its inputs
# builds a model and runs the whole program, some 100 a second under the sanitizers; its
# long runs are campaign.sh's).
runs_for() {
  if [[ $1 == gridprobe_values ]]; then echo 0; else echo "$runs"; fi
}

# Fuzzes the target for `runs` inputs. Everything it is given lies in a folder of its own
# under the scratch folder, whose path has the same length wherever the tree is.
fuzz() {
  local target=$1 place=$work/$target
  ln -s "$bin/fuzz_$target" "$place/fuzzer"
  ln -s "$root/tests/fuzz/corpus/$target" "$place/seeds"
  if [[ -f $root/tests/fuzz/$target.dict ]]; then ln -s "$root/tests/fuzz/$target.dict" "$place/dict"; fi
  mkdir "$place/new"
  # One line of names between commas, with no line end: that would be part of the last name.
  (cd "$place/seeds" && find . -type f -printf "$place/seeds/%P\n" | LC_ALL=C sort | paste -sd, - |
    tr -d '\n') >"$place/seeds.list"
  options_for "$target"
  options+=(-seed=1 -runs="$(runs_for "$target")" -reload=0 -print_final_stats=1
            -seed_inputs=@"$place/seeds.list" -artifact_prefix="$place/found-")
  if [[ -e $place/dict ]]; then options+=(-dict="$place/dict"); fi
  if env -i PATH=/usr/bin:/bin TMPDIR="$place/tmp" "${fixed_addresses[@]}" "$place/fuzzer" \
      "${options[@]}" "$place/new" >"$place/fuzz.log" 2>&1; then
    # The fuzzer passes over a seed it cannot read, so count them.
    local seeds loaded
    seeds=$(find "$place/seeds/" -type f | wc -l)
    loaded=$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\) .*/\1/p' "$place/fuzz.log")
    if [[ $loaded == "$seeds" ]]; then return 0; fi
    echo "fuzz_$target: FAILED: the fuzzer read ${loaded:-none} of its $seeds seed inputs"
    return 1
  fi
  echo "fuzz_$target: FAILED while fuzzing; the input is in $findings"
  tail -n 40 "$place/fuzz.log"
  local found
  for found in "$place"/found-*; do
    if [[ -f $found ]]; then
      cp "$found" "$findings/$target-${found#"$place"/found-}"
      show "$found"
    fi
  done
  return 1
}

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in "$root"/tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" _fuzz.cpp)"); done
fi
for target in "${targets[@]}"; do
  if [[ ! -x $bin/fuzz_$target || ! -d $root/tests/fuzz/corpus/$target ]]; then
    echo "smoke: no fuzz target $target with a corpus (tests/fuzz/corpus/$target)" >&2
    exit 2
  fi
done
failed=0
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/tmp"
  start=$SECONDS
  if replay "$target" && { [[ $(runs_for "$target") -eq 0 ]] || fuzz "$target"; }; then
    new=0
    if [[ -d $work/$target/new ]]; then new=$(find "$work/$target/new" -type f | wc -l); fi
    echo "fuzz_$target: $replayed committed inputs, then $(runs_for "$target") inputs fuzzed ($new new)," \
      "no failure, $((SECONDS - start)) s"
  else
    failed=1
  fi
done
exit "$failed"
