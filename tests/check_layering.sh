#!/usr/bin/env bash
# Fails when a library includes a header of a library above it, or of a program, and names
# the file, the line and the include. Reads the #include lines of every .cpp and .h file
# of the tree (tracked or new), as paths from the root ("folder/file.h"); needs no build.
#
# Usage: bash tests/check_layering.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The order of dependence, lowest first. A folder may include its own headers and those
# of the folders on the lines above its own; folders on one line do not include each
# other. The test helpers stand beside the programs: they use every library, no program.
# A folder that does not exist yet is simply part of the table.
layers=(
  "recio"
  "utl program_help"
  "parallel"
  "modflow"
  "picture"
  "tally gridprobe tests/support"
)
# The test helpers, which a folder's own *_test.cpp files may include besides what the
# folder may.
test_helpers="tests/support"
# Folders that may include anything: the end-to-end tests, the fuzz targets, the
# benchmarks and the examples.
unchecked="tests/e2e tests/fuzz bench examples"

{ git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h' |
    xargs -0 grep -n -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*[">]' /dev/null ||
    true; } |
  awk -v layers="$(printf '%s\n' "${layers[@]}")" -v test_helpers="$test_helpers" \
    -v unchecked="$unchecked" '
    BEGIN {
      line_count = split(layers, lines, "\n")
      for (level = 1; level <= line_count; ++level) {
        count = split(lines[level], names, " ")
        for (i = 1; i <= count; ++i) level_of[names[i]] = level
      }
      count = split(unchecked, names, " ")
      for (i = 1; i <= count; ++i) level_of[names[i]] = "any"
      failures = 0
    }
    # The folder of the table that holds a path: the longest one that is a prefix of it,
    # or "" when none does.
    function folder_of(path,    folder, best) {
      best = ""
      for (folder in level_of) {
        if (index(path, folder "/") == 1 && length(folder) > length(best)) best = folder
      }
      return best
    }
    {
      # grep prints FILE:LINE:TEXT; a file name holds no colon here.
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2)
      number = rest; sub(/:.*/, "", number)
      text = substr(rest, length(number) + 2)
      header = text; sub(/^[^"<]*["<]/, "", header); sub(/[">].*$/, "", header)

      from = folder_of(file)
      if (from == "") {
        if (!(file in unlisted)) {
          unlisted[file] = 1
          print "check_layering: " file ": its folder is not in the table of layers" > "/dev/stderr"
          ++failures
        }
        next
      }
      if (level_of[from] == "any") next
      to = folder_of(header)
      if (to == "" || to == from) next  # a header of no folder of the table, or its own
      if (file ~ /_test\.cpp$/ && to == test_helpers) next
      if (to == test_helpers && level_of[to] >= level_of[from]) {
        why = "only the *_test.cpp files of " from " may include " to
      } else if (level_of[to] == "any") {
        why = to " is not a library"
      } else if (level_of[to] > level_of[from]) {
        why = to " is above " from
      } else if (level_of[to] == level_of[from]) {
        why = to " stands beside " from ", not below it"
      } else {
        next
      }
      printf "check_layering: %s:%s: #include \"%s\": %s\n", file, number, header, why > "/dev/stderr"
      ++failures
    }
    END {
      if (failures > 0) {
        print "check_layering: " failures " faults against the order of dependence (its table is at the top of tests/check_layering.sh)" > "/dev/stderr"
        exit 1
      }
      print "check_layering: every include keeps to the order of dependence"
    }'
