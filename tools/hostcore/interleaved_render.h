// The render loop every plug-in kind shares: interleaved audio in, cut into
// blocks by a change schedule, each block through the plug-in's planar
// buffers, interleaved blocks out to a sink as soon as they are done. The
// input is read block by block too, so a render holds a few blocks of audio
// whatever the length of the file.
#pragma once

#include "tools/hostcore/change_schedule.h"
#include "tools/hostcore/planar_buffers.h"
#include "tools/hostcore/progress_report.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace sorvel::hostcore {

// Receives each rendered block, interleaved.
template <typename Sample>
using BlockSink = std::function<void(const Sample* interleaved, int64_t frames)>;

// The audio a render takes: `frames` frames of `channels` interleaved
// channels, which `read(interleaved, count)` hands out in order, `count` at
// a time; it throws when the audio ends before `frames`.
template <typename Sample> struct InterleavedInput {
    int channels = 0;
    int64_t frames = 0;
    std::function<void(Sample* interleaved, int64_t count)> read;
};

// An input held whole in memory; `samples` must outlive the input.
template <typename Sample>
InterleavedInput<Sample> inputFrom(const std::vector<Sample>& samples, int channels) {
    const auto width = size_t(std::max(channels, 1));
    size_t position = 0;
    return {channels, int64_t(samples.size() / width),
            [&samples, width, position](Sample* interleaved, int64_t count) mutable {
                const size_t length = size_t(count) * width;
                std::copy_n(samples.data() + position, length, interleaved);
                position += length;
            }};
}

// How many planar buffers a plug-in takes on each side; the file's channels
// are the first of them.
struct PlanarChannels {
    size_t inputs, outputs;
};

// `apply(change, offsetInBlock)` passes a change on before the block it
// belongs to; `process(inputs, outputs, start, frames)` runs one block.
// Buffers hold no more frames than the input has.
template <typename Sample, typename Apply, typename Process>
void renderInterleaved(const InterleavedInput<Sample>& input, int64_t blockSize,
                       ChangeSchedule schedule, PlanarChannels planar, Apply&& apply,
                       Process&& process, const BlockSink<Sample>& sink,
                       const ProgressReport& progress) {
    const auto width = size_t(std::max(input.channels, 0));
    // The front ends refuse a plug-in with fewer channels than the file first.
    if (width == 0 || blockSize <= 0 || planar.inputs < width || planar.outputs < width)
        return;
    const int64_t frames = input.frames;
    const auto capacity = size_t(std::min<int64_t>(blockSize, frames));
    PlanarBuffers<Sample> inputs(planar.inputs, capacity), outputs(planar.outputs, capacity);
    std::vector<Sample> block(capacity * width);
    for (int64_t start = 0; start < frames;) {
        const int64_t end = schedule.nextBlock(start, blockSize, frames, apply);
        const auto count = size_t(end - start);
        input.read(block.data(), int64_t(count));
        inputs.load(block.data(), width, count);
        process(inputs, outputs, start, count);
        outputs.store(block.data(), width, count);
        sink(block.data(), int64_t(count));
        start = end;
        if (progress)
            progress(start);
    }
}

// A sink that keeps the whole output.
template <typename Sample> BlockSink<Sample> appendTo(std::vector<Sample>& output, int channels) {
    return [&output, channels](const Sample* interleaved, int64_t frames) {
        output.insert(output.end(), interleaved, interleaved + size_t(frames) * size_t(channels));
    };
}

} // namespace sorvel::hostcore
