// Runs interleaved audio through an active CLAP instance block by block.
// Unlike the VST 2.4 renderer, blocks are never cut short: a control change
// travels as a parameter event at its frame inside the block, and the
// plug-in splits the block there.
#pragma once

#include "tools/claphost/clap_instance.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sorvel::claphost {

struct ParameterChange {
    int64_t frame; // the first frame processed with the new value
    int index;     // into ClapInstance::parameters()
    double value;
};

using ProgressReport = std::function<void(int64_t framesDone)>;

// The first input and output ports carry the file's `channels`; any other
// ports get silence and scratch buffers. Changes at frame 0 arrive as events
// at the start of the first block; changes at or past the end never apply.
template <typename Sample>
void renderInterleaved(ClapInstance& instance, const std::vector<Sample>& input,
                       std::vector<Sample>& output, int channels, uint32_t blockSize,
                       std::vector<ParameterChange> changes, const ProgressReport& progress = {});

} // namespace sorvel::claphost
