#!/bin/sh
# Installs what is missing, checks the formatting of every tracked C/C++
# source, builds everything and runs every test: the optimised build, then the
# same tests under AddressSanitizer and UndefinedBehaviorSanitizer, under
# ThreadSanitizer, and bounded libFuzzer runs of the plug-ins (clang). Last,
# the README's other command, tools/demo.sh, whose build (-O3, the tool alone)
# no other preset makes.
set -eu
cd "$(dirname "$0")/.."
tools/setup-debian.sh
echo "== format" >&2
tools/check-format.sh
jobs="$(nproc)"
for preset in dev asan tsan fuzz; do
    echo "== $preset" >&2
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j"$jobs"
    ctest --preset "$preset" -j"$jobs"
done
echo "== demo" >&2
demo_folder="$(mktemp -d)"
demo_said="$(tools/demo.sh "$demo_folder")"
printf '%s\n' "$demo_said"
rm -rf "$demo_folder"
case "$demo_said" in
    *"$PWD/build/demo/sorvel"*) ;;
    *) echo "tools/demo.sh does not say where the tool it built is" >&2; exit 1 ;;
esac
