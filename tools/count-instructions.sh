#!/bin/sh
# Instructions per frame of each block processor in each engine form that
# runs under callgrind (valgrind does not emulate AVX-512), counted inside the
# processors only: a figure that does not move with the load on the machine.
# channelPair counts a frame of both channels.
#   tools/count-instructions.sh [BUILD_DIR]   (default build/dev)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/dev}
program=$build/bench/sorvel_engine_frames
blocks=200
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%-10s %-11s %s\n' form processor instructions/frame
for form in baseline avx2 avx512; do
    for processor in stereo32 stereo64 perChannel channelPair; do
        case $processor in
        perChannel) entry='sorvel::processMono(*' ;;
        stereo32) entry='sorvel::processStereoSingle(*' ;;
        stereo64) entry='sorvel::processStereoDouble(*' ;;
        channelPair) entry='sorvel::processMonoPair(*' ;;
        esac
        if ! valgrind --tool=callgrind --callgrind-out-file="$scratch/out" \
            --toggle-collect="$entry" "$program" "$form" "$processor" "$blocks" \
            >/dev/null 2>"$scratch/log"; then
            printf '%-10s %-11s %s\n' "$form" "$processor" "(does not run under valgrind here)"
            continue
        fi
        total=$(callgrind_annotate "$scratch/out" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
        awk -v f="$form" -v p="$processor" -v t="$total" -v n="$blocks" \
            'BEGIN { printf "%-10s %-11s %.1f\n", f, p, t / (n * 512) }'
    done
done
