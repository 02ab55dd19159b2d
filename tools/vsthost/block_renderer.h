// Runs interleaved audio through a resumed session block by block, with
// control changes that take effect at exact frames.
#pragma once

#include "tools/controls/control_change.h"
#include "tools/vsthost/plugin_session.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sorvel::vsthost {

using ProgressReport = std::function<void(int64_t framesDone)>;

// Blocks hold at most `blockSize` frames; a block is cut short where a change
// is due, so blocks vary in size exactly as a host's would around automation.
// Changes at or past the end never apply. The plug-in must have `channels`
// inputs and outputs (the front ends check that first).
template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       std::vector<Sample>& output, int channels, int32_t blockSize,
                       std::vector<controls::IndexedControlChange> changes,
                       const ProgressReport& progress = {});

// Receives each rendered block, interleaved, as soon as it is done.
template <typename Sample>
using BlockSink = std::function<void(const Sample* interleaved, int64_t frames)>;

// The same, handing every block to `sink` instead of keeping the whole
// output; buffers hold no more frames than the input has.
template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       const BlockSink<Sample>& sink, int channels, int32_t blockSize,
                       std::vector<controls::IndexedControlChange> changes,
                       const ProgressReport& progress = {});

} // namespace sorvel::vsthost
