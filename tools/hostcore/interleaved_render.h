// The render loop every plug-in kind shares: interleaved audio in, cut into
// blocks by a change schedule, each block through the plug-in's planar
// buffers, interleaved blocks out to a sink as soon as they are done.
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

// How many planar buffers a plug-in takes on each side; the file's channels
// are the first of them.
struct PlanarChannels {
    size_t inputs, outputs;
};

// `apply(change, offsetInBlock)` passes a change on before the block it
// belongs to; `process(inputs, outputs, start, frames)` runs one block.
// Buffers hold no more frames than the input has.
template <typename Sample, typename Apply, typename Process>
void renderInterleaved(const std::vector<Sample>& input, int channels, int64_t blockSize,
                       ChangeSchedule schedule, PlanarChannels planar, Apply&& apply,
                       Process&& process, const BlockSink<Sample>& sink,
                       const ProgressReport& progress) {
    const auto width = size_t(std::max(channels, 0));
    // The front ends refuse a plug-in with fewer channels than the file first.
    if (width == 0 || blockSize <= 0 || planar.inputs < width || planar.outputs < width)
        return;
    const auto frames = int64_t(input.size() / width);
    const auto capacity = size_t(std::min<int64_t>(blockSize, frames));
    PlanarBuffers<Sample> inputs(planar.inputs, capacity), outputs(planar.outputs, capacity);
    std::vector<Sample> rendered(capacity * width);
    for (int64_t start = 0; start < frames;) {
        const int64_t end = schedule.nextBlock(start, blockSize, frames, apply);
        const auto count = size_t(end - start);
        inputs.load(input.data() + size_t(start) * width, width, count);
        process(inputs, outputs, start, count);
        outputs.store(rendered.data(), width, count);
        sink(rendered.data(), int64_t(count));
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
