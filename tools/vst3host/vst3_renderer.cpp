#include "tools/vst3host/vst3_renderer.h"

#include "tools/vsthost/host_error.h"

#include <algorithm>

namespace sorvel::vst3host {

template <typename Sample>
void renderInterleaved(Vst3Instance& instance, const std::vector<Sample>& input,
                       std::vector<Sample>& output, uint32_t blockSize,
                       std::vector<ParameterChange> changes, const ProgressReport& progress) {
    constexpr int kChannels = 2;
    std::stable_sort(
        changes.begin(), changes.end(),
        [](const ParameterChange& a, const ParameterChange& b) { return a.frame < b.frame; });
    const SampleSize size =
        sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
    std::vector<Sample> in[kChannels], out[kChannels];
    void* inPointers[kChannels];
    void* outPointers[kChannels];
    for (int c = 0; c < kChannels; ++c) {
        in[c].assign(blockSize, Sample(0));
        out[c].assign(blockSize, Sample(0));
        inPointers[c] = in[c].data();
        outPointers[c] = out[c].data();
    }
    const auto frames = int64_t(input.size() / kChannels);
    output.assign(input.size(), Sample(0));
    ParameterChanges events;
    size_t nextChange = 0;
    for (int64_t start = 0; start < frames;) {
        events.clear();
        for (; nextChange < changes.size() && changes[nextChange].frame <= start; ++nextChange) {
            const ParameterChange& change = changes[nextChange];
            events.add(instance.parameters()[size_t(change.index)].id, 0, change.value);
        }
        int64_t end = std::min<int64_t>(start + blockSize, frames);
        if (nextChange < changes.size())
            end = std::min(end, changes[nextChange].frame);
        const auto count = uint32_t(end - start);
        for (int c = 0; c < kChannels; ++c)
            for (uint32_t i = 0; i < count; ++i)
                in[c][i] = input[size_t(start + i) * kChannels + size_t(c)];
        if (instance.process(size, inPointers, outPointers, count,
                             events.empty() ? nullptr : &events) != vst3abi::kResultOk)
            throw vsthost::HostError(instance.label() + " failed a block of " +
                                     std::to_string(count) + " frames at frame " +
                                     std::to_string(start));
        for (int c = 0; c < kChannels; ++c)
            for (uint32_t i = 0; i < count; ++i)
                output[size_t(start + i) * kChannels + size_t(c)] = out[c][i];
        start = end;
        if (progress)
            progress(start);
    }
}

template void renderInterleaved<float>(Vst3Instance&, const std::vector<float>&,
                                       std::vector<float>&, uint32_t, std::vector<ParameterChange>,
                                       const ProgressReport&);
template void renderInterleaved<double>(Vst3Instance&, const std::vector<double>&,
                                        std::vector<double>&, uint32_t,
                                        std::vector<ParameterChange>, const ProgressReport&);

} // namespace sorvel::vst3host
