/*
 * Drives an already prepared VST3 instance over a whole buffer of interleaved stereo samples. The
 * shared block loop calls back in two ways: one callback turns due parameter changes into events,
 * the other passes the block with those events to the instance and clears them.
 */
#include "tools/vst3host/vst3_renderer.h"

#include "tools/hostcore/host_error.h"

#include <utility>

namespace sorvel::vst3host {

// The instance must have been prepared for this sample type and for blocks of at least blockSize
// frames. With a block size of 512 and a change due at frame 700, a block starting at 512 is cut
// to 188 frames and the change goes out with the block that starts at 700.
template <typename Sample>
void renderInterleaved(Vst3Instance& instance, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, uint32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
    constexpr int kChannels = 2;
    const SampleSize size =
        sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
    ParameterChanges events;
    hostcore::renderInterleaved(
        input, kChannels, blockSize, {std::move(changes), hostcore::ChangeTiming::kAtBlockStart},
        {kChannels, kChannels},
        [&](const hostcore::ParameterChange& change, int64_t offset) {
            // The control number is a position in parameters() and is translated here to the id
            // the plug-in knows.
            events.add(instance.parameters()[size_t(change.control)].id, vst3abi::int32(offset),
                       change.value);
        },
        [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out,
            int64_t start, size_t frames) {
            if (instance.process(size, in.untyped().data(), out.untyped().data(), uint32_t(frames),
                                 events.empty() ? nullptr : &events) != vst3abi::kResultOk)
                throw hostcore::HostError(instance.label() + " failed a block of " +
                                          std::to_string(frames) + " frames at frame " +
                                          std::to_string(start));
            // The list is shared by successive blocks, so it must be emptied once its changes have
            // been delivered.
            events.clear();
        },
        sink, progress);
}

// The template body is visible in this source alone, so float and double are instantiated here for
// callers that include just the header.
template void renderInterleaved<float>(Vst3Instance&, const std::vector<float>&,
                                       const hostcore::BlockSink<float>&, uint32_t,
                                       std::vector<hostcore::ParameterChange>,
                                       const hostcore::ProgressReport&);
template void renderInterleaved<double>(Vst3Instance&, const std::vector<double>&,
                                        const hostcore::BlockSink<double>&, uint32_t,
                                        std::vector<hostcore::ParameterChange>,
                                        const hostcore::ProgressReport&);

} // namespace sorvel::vst3host
