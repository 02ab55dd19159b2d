#!/bin/sh
# Fails when a tracked C or C++ source differs from what clang-format (with the
# repository's .clang-format) would write. Fix with:
#   git ls-files '*.c' '*.h' '*.cpp' | xargs clang-format -i
set -eu
cd "$(dirname "$0")/.."
git ls-files -z '*.c' '*.h' '*.cpp' | xargs -0 clang-format --dry-run -Werror
