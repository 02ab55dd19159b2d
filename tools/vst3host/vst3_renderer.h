// Runs interleaved stereo audio through a prepared VST3 instance block by
// block. A VST3 plug-in applies a block's parameter changes at its start, so
// a block is cut short where a change is due, and the change travels as a
// point at offset 0 of the next block.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/interleaved_render.h"
#include "tools/hostcore/progress_report.h"
#include "tools/vst3host/vst3_instance.h"

#include <cstdint>
#include <vector>

namespace sorvel::vst3host {

// Change indexes count into Vst3Instance::parameters(). Changes at frame 0
// arrive with the first block; changes at or past the end never apply.
// Throws HostError when the plug-in fails a block.
template <typename Sample>
void renderInterleaved(Vst3Instance& instance, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, uint32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress = {});

} // namespace sorvel::vst3host
