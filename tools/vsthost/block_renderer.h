// Runs interleaved audio through a resumed session block by block, with
// control changes that take effect at exact frames.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/interleaved_render.h"
#include "tools/hostcore/progress_report.h"
#include "tools/vsthost/plugin_session.h"

#include <cstdint>
#include <vector>

namespace sorvel::vsthost {

// Blocks hold at most `blockSize` frames; setParameter applies from the next
// block, so a block is cut short where a change is due. Changes at or past
// the end never apply. The plug-in must have `channels` inputs and outputs
// (the front ends check that first).
template <typename Sample>
void renderInterleaved(PluginSession& session, const std::vector<Sample>& input,
                       const hostcore::BlockSink<Sample>& sink, int channels, int32_t blockSize,
                       std::vector<hostcore::ParameterChange> changes,
                       const hostcore::ProgressReport& progress = {});

} // namespace sorvel::vsthost
