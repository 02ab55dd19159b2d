// Runs interleaved audio through an active CLAP instance block by block.
// Blocks are never cut short: a control change travels as a parameter event
// at its frame inside the block, and the plug-in splits the block there.
#pragma once

#include "tools/claphost/clap_instance.h"
#include "tools/hostcore/control_change.h"
#include "tools/hostcore/interleaved_render.h"
#include "tools/hostcore/progress_report.h"

#include <cstdint>
#include <vector>

namespace sorvel::claphost {

// The first input and output ports carry the file's `channels`; any other
// ports get silence and scratch buffers. Change indexes count into
// ClapInstance::parameters(). Changes at frame 0 arrive as events at the
// start of the first block; changes at or past the end never apply.
template <typename Sample>
void renderInterleaved(ClapInstance& instance, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, int channels, uint32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress = {});

} // namespace sorvel::claphost
