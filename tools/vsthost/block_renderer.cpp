#include "tools/vsthost/block_renderer.h"

#include <algorithm>
#include <utility>

namespace sorvel::vsthost {

template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       const BlockSink<Sample>& sink, int channels, int32_t blockSize,
                       std::vector<controls::IndexedControlChange> changes,
                       const ProgressReport& progress) {
    if (channels <= 0 || blockSize <= 0)
        return;
    const auto width = size_t(channels);
    const int64_t frames = int64_t(input.size() / width);
    std::stable_sort(changes.begin(), changes.end(),
                     [](const controls::IndexedControlChange& a,
                        const controls::IndexedControlChange& b) { return a.frame < b.frame; });

    // All buffers exist before the first block: the loop below only copies.
    const auto capacity = size_t(std::min<int64_t>(blockSize, frames));
    std::vector<std::vector<Sample>> inBuffers(width, std::vector<Sample>(capacity));
    std::vector<std::vector<Sample>> outBuffers(width, std::vector<Sample>(capacity));
    std::vector<Sample> rendered(capacity * width);
    std::vector<Sample*> inputs(width), outputs(width);
    for (size_t c = 0; c < width; ++c) {
        inputs[c] = inBuffers[c].data();
        outputs[c] = outBuffers[c].data();
    }

    size_t nextChange = 0;
    for (int64_t start = 0; start < frames;) {
        for (; nextChange < changes.size() && changes[nextChange].frame <= start; ++nextChange)
            session.setParameter(changes[nextChange].control, changes[nextChange].value);
        int64_t end = std::min<int64_t>(start + blockSize, frames);
        if (nextChange < changes.size())
            end = std::min(end, changes[nextChange].frame);
        const auto count = size_t(end - start);
        const Sample* frame = input.data() + size_t(start) * width;
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < width; ++c)
                inBuffers[c][i] = frame[i * width + c];
        session.process(inputs.data(), outputs.data(), int32_t(count));
        for (size_t i = 0; i < count; ++i)
            for (size_t c = 0; c < width; ++c)
                rendered[i * width + c] = outBuffers[c][i];
        sink(rendered.data(), int64_t(count));
        start = end;
        if (progress)
            progress(start);
    }
}

template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       std::vector<Sample>& output, int channels, int32_t blockSize,
                       std::vector<controls::IndexedControlChange> changes,
                       const ProgressReport& progress) {
    output.clear();
    if (channels <= 0 || blockSize <= 0)
        return;
    output.reserve(input.size());
    const BlockSink<Sample> keep = [&](const Sample* interleaved, int64_t frames) {
        output.insert(output.end(), interleaved, interleaved + size_t(frames) * size_t(channels));
    };
    renderInterleaved(session, input, keep, channels, blockSize, std::move(changes), progress);
}

template void renderInterleaved<float>(PluginSession&, const std::vector<float>&,
                                       std::vector<float>&, int, int32_t,
                                       std::vector<controls::IndexedControlChange>,
                                       const ProgressReport&);
template void renderInterleaved<double>(PluginSession&, const std::vector<double>&,
                                        std::vector<double>&, int, int32_t,
                                        std::vector<controls::IndexedControlChange>,
                                        const ProgressReport&);
template void renderInterleaved<float>(PluginSession&, const std::vector<float>&,
                                       const BlockSink<float>&, int, int32_t,
                                       std::vector<controls::IndexedControlChange>,
                                       const ProgressReport&);
template void renderInterleaved<double>(PluginSession&, const std::vector<double>&,
                                        const BlockSink<double>&, int, int32_t,
                                        std::vector<controls::IndexedControlChange>,
                                        const ProgressReport&);

} // namespace sorvel::vsthost
