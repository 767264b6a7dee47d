#!/usr/bin/env bash
# Fails when clang-format, with the .clang-format at the root, would change any tracked
# .cpp or .h file, and names the files it would change.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is not installed (Debian: clang-format)" >&2
  exit 1
fi
# One clang-format run over all files; it names each place it would change, and fails
# only when it cannot read a file or the style.
report=$(git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run 2>&1) || {
  echo "$report" | tail -n 20 >&2
  echo "check_format: clang-format failed" >&2
  exit 1
}
mapfile -t unformatted < <(echo "$report" |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "check_format: clang-format would change these files (run clang-format -i on them):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "check_format: every tracked .cpp and .h file is formatted"
