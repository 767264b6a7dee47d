#!/usr/bin/env bash
# Runs tally and gridprobe on the example inputs in a scratch folder, comparing standard
# output, the run log and every output file with examples/expected.
#
#   bash examples/run.sh          builds the programs alone first (the programs preset,
#                                 which needs no test libraries; the libraries it does
#                                 need are installed when missing)
#   bash examples/run.sh BINDIR   runs the programs found in BINDIR (an installed bin/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  tally=$(cd "$1" && pwd)/tally
  gridprobe=$(cd "$1" && pwd)/gridprobe
else
  bash "$root/cmake/install_build_needs.sh"
  (cd "$root" && cmake --preset programs >/dev/null)
  (cd "$root" && cmake --build --preset programs --target tally gridprobe >/dev/null)
  tally="$root/build/programs/tally/tally"
  gridprobe="$root/build/programs/gridprobe/gridprobe"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
check() {  # check NAME ACTUAL EXPECTED
  if cmp -s "$2" "$3"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "differs: $1 ($2 against $3)"
  fi
}

# tally: the impact of the example run on four gages over 1990 to 1992.
mkdir "$work/tally"
cp "$root"/examples/tally/{params.txt,reference.hyd,impact.hyd} "$work/tally/"
(cd "$work/tally" && "$tally" params.txt reference.hyd impact.hyd "Example impacts" impacts > stdout.txt)
echo "tally wrote:"
cat "$work/tally/impacts.dat"
for f in impacts.htm impacts.dat stdout.txt; do
  check "tally $f" "$work/tally/$f" "$root/examples/expected/tally/$f"
done

# gridprobe: one run per answers file, each in a folder of its own.
for answers in answers-u answers-d answers-attributes; do
  run="$work/$answers"
  mkdir "$run"
  cp "$root"/examples/gridprobe/{model.dis,model.hds,ibound.txt,attributes.txt} "$run/"
  (cd "$run" && "$gridprobe" < "$root/examples/gridprobe/$answers.txt" > stdout.txt)
  for f in "$root/examples/expected/$answers"/*; do
    check "gridprobe $answers $(basename "$f")" "$run/$(basename "$f")" "$f"
  done
done
echo "gridprobe wrote (dbf-style, steady state):"
cat "$work/answers-d/heads-d.txt"

echo "examples: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
