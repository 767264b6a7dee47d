#!/usr/bin/env bash
# First the cheap checks: that every tracked source file is formatted as .clang-format
# says, and that no library includes a header of one above it. Then every test, in five
# builds: the release build with warnings as errors; the same tests under the address and
# undefined-behaviour sanitizers; each fuzz target on its committed inputs, then on a
# fixed number of fuzzed ones (the same work on any machine); the programs alone,
# packaged, installed three ways and run on the examples, after `mandoc -T lint` of the
# manual pages; and the Windows build, cross-compiled and tested under Wine (the tools
# each step needs are installed with apt-get when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/check_format.sh
bash tests/check_layering.sh
bash cmake/install_build_needs.sh
# An end-to-end test reads tally's HTML page back with Python's html.parser, and the
# picture tests decode gridprobe's PNG files with Python's imaging library. The fuzz build
# needs clang and its libFuzzer and sanitizer run-time libraries.
missing=()
[ -x /usr/bin/python3 ] || missing+=(python3)
/usr/bin/python3 -c 'import PIL' 2>/dev/null || missing+=(python3-pil)
command -v clang++ >/dev/null || missing+=(clang)
if ! command -v clang++ >/dev/null ||
    [ ! -f "$(clang++ -print-file-name="libclang_rt.fuzzer-$(uname -m).a")" ]; then
  missing+=(libclang-rt-14-dev)
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
cmake --workflow --preset release
cmake --workflow --preset sanitize
bash tests/fuzz/smoke.sh
bash tests/install_check.sh
bash .ci/windows
