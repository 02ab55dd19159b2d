/*
 * Feeds interleaved samples held in memory to an instance that the caller has already activated,
 * since nothing here activates it or starts processing. One EventList serves the whole render: one
 * callback fills it with a block's changes, the next passes it to process and then empties it. The
 * sample type alone decides whether the instance is told to read 32-bit or 64-bit buffers.
 */
#include "tools/claphost/clap_renderer.h"

#include <utility>

namespace sorvel::claphost {
namespace {

// A port may hold several channels, so counting ports would be too few: two stereo ports give 4.
size_t channelsOf(const std::vector<AudioPort>& ports) {
    size_t channels = 0;
    for (const AudioPort& port : ports)
        channels += port.channelCount;
    return channels;
}

} // namespace

template <typename Sample>
void renderInterleaved(ClapInstance& instance, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, int channels, uint32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
    // The buffers are passed on untyped, so this value is what tells process how to read them; it
    // must follow Sample.
    const SampleSize size =
        sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64;
    EventList events;
    hostcore::renderInterleaved(
        input, channels, blockSize, {std::move(changes), hostcore::ChangeTiming::kInsideBlock},
        {channelsOf(instance.inputPorts()), channelsOf(instance.outputPorts())},
        [&](const hostcore::ParameterChange& change, int64_t offset) {
            // The change carries a position in parameters(), while CLAP events name a parameter by
            // its id; the two numbers need not agree.
            events.addParameterValue(
                uint32_t(offset), instance.parameters()[size_t(change.control)].id, change.value);
        },
        [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out, int64_t,
            size_t frames) {
            instance.process(size, in.untyped(), out.untyped(), uint32_t(frames), events);
            // Offsets are relative to one block, so used events must go before the next block's
            // are queued.
            events.clear();
        },
        sink, progress);
}

// The template's body is visible only here, so callers link against these two instantiations;
// another sample type would need its own.
template void renderInterleaved<float>(ClapInstance&, const std::vector<float>&,
                                       const hostcore::BlockSink<float>&, int, uint32_t,
                                       std::vector<hostcore::ParameterChange>,
                                       const hostcore::ProgressReport&);
template void renderInterleaved<double>(ClapInstance&, const std::vector<double>&,
                                        const hostcore::BlockSink<double>&, int, uint32_t,
                                        std::vector<hostcore::ParameterChange>,
                                        const hostcore::ProgressReport&);

} // namespace sorvel::claphost
