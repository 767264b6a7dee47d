#!/usr/bin/env bash
# The programs as a user gets them. The manual pages pass `mandoc -T lint` without a
# single message. The programs alone are built and packaged (the programs preset: no
# GoogleTest, no Google Benchmark; a .tar.gz and a .deb). An install by `cmake --install`,
# the unpacked .tar.gz and the .deb unpacked by `dpkg -x` into a scratch root each hold
# bin/tally, bin/gridprobe, both manual pages, the README and the examples, and the
# programs of each pass the examples, as do the programs that examples/run.sh builds for
# itself from the source folder. Installs mandoc and dpkg-dev when missing.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
command -v mandoc >/dev/null || missing+=(mandoc)
command -v dpkg-shlibdeps >/dev/null || missing+=(dpkg-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

# Every message counts, style ones included.
if ! lint=$(mandoc -T lint -W style man/tally.1 man/gridprobe.1 2>&1) || [ -n "$lint" ]; then
  echo "$lint"
  echo "mandoc -T lint: the manual pages are not clean"
  exit 1
fi

cmake --workflow --preset programs
package=build/programs/package
bash examples/run.sh >/dev/null
echo "examples/run.sh from the source folder: examples passed"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# check_tree PREFIX: the files of an install under PREFIX, and its programs on the examples.
check_tree() {
  local prefix=$1 file
  for file in bin/tally bin/gridprobe share/man/man1/tally.1 share/man/man1/gridprobe.1 \
      share/doc/modflow-tools/README.md share/doc/modflow-tools/examples/run.sh \
      share/doc/modflow-tools/examples/expected/tally/impacts.dat; do
    if [ ! -f "$prefix/$file" ]; then
      echo "missing from the installed tree: $prefix/$file"
      exit 1
    fi
  done
  cmp man/tally.1 "$prefix/share/man/man1/tally.1"
  "$prefix/bin/tally" --version
  "$prefix/bin/gridprobe" --version
  bash "$prefix/share/doc/modflow-tools/examples/run.sh" "$prefix/bin" >/dev/null
  echo "installed tree $prefix: complete, examples passed"
}

cmake --install build/programs --prefix "$scratch/install" >/dev/null
check_tree "$scratch/install"

mkdir "$scratch/tgz"
tar -xzf "$package"/modflow-tools-*-Linux.tar.gz -C "$scratch/tgz"
check_tree "$(echo "$scratch"/tgz/modflow-tools-*-Linux)"

dpkg -x "$package"/modflow-tools_*.deb "$scratch/deb"
check_tree "$scratch/deb/usr"
echo "deb depends on: $(dpkg-deb -f "$package"/modflow-tools_*.deb Depends)"
