#!/bin/sh
# Builds what users install, from a fresh clone: the Debian package, the Linux
# tarball and the Windows zip, each with its SHA-256 checksum in a .sha256 file
# beside it, in build/dev/packages/. Installs what is missing first.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
cmake --preset dev
cmake --build --preset dev -j"$(nproc)" --target package
ls -l build/dev/packages/*.deb build/dev/packages/*.tar.gz build/dev/packages/*.zip \
    build/dev/packages/*.sha256
