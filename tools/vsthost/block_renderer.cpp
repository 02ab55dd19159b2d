/*
 * Feeds interleaved audio through a VST 2.4 session by way of the shared block loop. Parameter
 * changes go straight to the plug-in between blocks, so no event list is needed, and the sample
 * type selects the session's single or double precision process call.
 */
#include "tools/vsthost/block_renderer.h"

#include <utility>

namespace sorvel::vsthost {

template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, int channels, int32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress) {
    // A negative count becomes 0 here; converted directly to size_t, -1 would turn into an
    // enormous channel count.
    const auto width = size_t(std::max(channels, 0));
    hostcore::renderInterleaved(
        input, channels, blockSize, {std::move(changes), hostcore::ChangeTiming::kAtBlockStart},
        {width, width},
        [&](const hostcore::ParameterChange& change, int64_t) {
            // The offset is ignored because changes are timed to block starts: the value is set
            // before the block it belongs to is processed.
            session.setParameter(change.control, change.value);
        },
        [&](hostcore::PlanarBuffers<Sample>& in, hostcore::PlanarBuffers<Sample>& out, int64_t,
            size_t frames) { session.process(in.channels(), out.channels(), int32_t(frames)); },
        sink, progress);
}

// Callers see only the declaration, so both sample types are instantiated here.
template void renderInterleaved<float>(PluginSession&, const std::vector<float>&,
                                       const hostcore::BlockSink<float>&, int, int32_t,
                                       std::vector<hostcore::ParameterChange>,
                                       const hostcore::ProgressReport&);
template void renderInterleaved<double>(PluginSession&, const std::vector<double>&,
                                        const hostcore::BlockSink<double>&, int, int32_t,
                                        std::vector<hostcore::ParameterChange>,
                                        const hostcore::ProgressReport&);

} // namespace sorvel::vsthost
