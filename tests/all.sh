#!/usr/bin/env bash
# First the cheap check that every tracked source file is formatted as .clang-format says.
# Then every test, in four builds: the release build with warnings as errors; the same tests
# under the address and undefined-behaviour sanitizers; a short run of each fuzz target
# from its seed corpus; and the Windows build, cross-compiled and tested under Wine
# (its compiler and Wine are installed with apt-get when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tests/check_format.sh
cmake --workflow --preset release
cmake --workflow --preset sanitize
bash tests/fuzz/smoke.sh 20
bash .ci/windows
