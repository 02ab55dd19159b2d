#!/bin/sh
# Installs what is missing, builds the sorvel tool and renders the built-in demo
# into the given folder (default: demo/ in the source tree); says where the
# files and the tool are.
set -eu
root="$(cd "$(dirname "$0")/.." && pwd)"
case "${1:-}" in
    "") folder="$root/demo" ;;
    /*) folder="$1" ;;
    *) folder="$PWD/$1" ;;
esac
cd "$root"
tools/setup-debian.sh --minimal
cmake --preset demo >/dev/null
cmake --build --preset demo -j"$(nproc)" >/dev/null
build/demo/sorvel demo "$folder"
echo "the sorvel tool: $root/build/demo/sorvel"
