// Runs interleaved stereo audio through a prepared VST3 instance block by
// block. A VST3 plug-in applies a block's parameter changes at its start, so
// a block is cut short where a change is due, as the VST 2.4 renderer does,
// and the change travels as a point at offset 0 of the next block.
#pragma once

#include "tools/vst3host/vst3_instance.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sorvel::vst3host {

struct ParameterChange {
    int64_t frame; // the first frame processed with the new value
    int index;     // into Vst3Instance::parameters()
    double value;
};

using ProgressReport = std::function<void(int64_t framesDone)>;

// Changes at frame 0 arrive with the first block; changes at or past the end
// never apply. Throws HostError when the plug-in fails a block.
template <typename Sample>
void renderInterleaved(Vst3Instance& instance, const std::vector<Sample>& input,
                       std::vector<Sample>& output, uint32_t blockSize,
                       std::vector<ParameterChange> changes, const ProgressReport& progress = {});

} // namespace sorvel::vst3host
