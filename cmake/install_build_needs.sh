#!/usr/bin/env bash
# Installs with apt-get the libraries that building the programs needs, when missing:
# gridprobe reads its command line with CLI11 (header-only) and encodes its pictures with
# stb_image_write (a header of libstb-dev) over zlib's deflate.
set -euo pipefail
missing=()
[ -f /usr/include/CLI/CLI.hpp ] || missing+=(libcli11-dev)
[ -f /usr/include/stb/stb_image_write.h ] || missing+=(libstb-dev)
[ -f /usr/include/zlib.h ] || missing+=(zlib1g-dev)
if [ ${#missing[@]} -gt 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi
