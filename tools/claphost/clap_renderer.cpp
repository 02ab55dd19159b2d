#include "tools/claphost/clap_renderer.h"

#include <algorithm>

namespace sorvel::claphost {
namespace {

struct PortBuffers {
    std::vector<std::vector<unsigned char>> storage; // one per channel
    std::vector<void*> pointers;
};

template <typename Sample>
PortBuffers buffersFor(const std::vector<AudioPort>& ports, uint32_t blockSize) {
    PortBuffers buffers;
    for (const AudioPort& port : ports)
        for (uint32_t c = 0; c < port.channelCount; ++c)
            buffers.storage.emplace_back(size_t(blockSize) * sizeof(Sample), 0);
    for (auto& channel : buffers.storage)
        buffers.pointers.push_back(channel.data());
    return buffers;
}

} // namespace

template <typename Sample>
void renderInterleaved(ClapInstance& instance, const std::vector<Sample>& input,
                       std::vector<Sample>& output, int channels, uint32_t blockSize,
                       std::vector<ParameterChange> changes, const ProgressReport& progress) {
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const ParameterChange& a, const ParameterChange& b) { return a.frame < b.frame; });
    const SampleSize size =
        sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
    PortBuffers in = buffersFor<Sample>(instance.inputPorts(), blockSize);
    PortBuffers out = buffersFor<Sample>(instance.outputPorts(), blockSize);
    const auto frames = int64_t(input.size() / size_t(channels));
    output.assign(input.size(), Sample(0));
    EventList events;
    size_t nextChange = 0;
    for (int64_t start = 0; start < frames; start += blockSize) {
        const auto count = uint32_t(std::min<int64_t>(blockSize, frames - start));
        events.clear();
        for (; nextChange < changes.size() && changes[nextChange].frame < start + count;
             ++nextChange) {
            const ParameterChange& change = changes[nextChange];
            events.addParameterValue(uint32_t(std::max<int64_t>(change.frame - start, 0)),
                                     instance.parameters()[size_t(change.index)].id, change.value);
        }
        for (int c = 0; c < channels; ++c) {
            auto* channel = static_cast<Sample*>(in.pointers[size_t(c)]);
            for (uint32_t i = 0; i < count; ++i)
                channel[i] = input[size_t(start + i) * size_t(channels) + size_t(c)];
        }
        instance.process(size, in.pointers, out.pointers, count, events);
        for (int c = 0; c < channels; ++c) {
            const auto* channel = static_cast<const Sample*>(out.pointers[size_t(c)]);
            for (uint32_t i = 0; i < count; ++i)
                output[size_t(start + i) * size_t(channels) + size_t(c)] = channel[i];
        }
        if (progress)
            progress(start + count);
    }
}

template void renderInterleaved<float>(ClapInstance&, const std::vector<float>&,
                                       std::vector<float>&, int, uint32_t,
                                       std::vector<ParameterChange>, const ProgressReport&);
template void renderInterleaved<double>(ClapInstance&, const std::vector<double>&,
                                        std::vector<double>&, int, uint32_t,
                                        std::vector<ParameterChange>, const ProgressReport&);

} // namespace sorvel::claphost
