// A render's named control changes as changes of one plug-in's parameters.
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/hosted_plugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::hostcore {

// The settings (--set) at frame 0, in their order. Throws HostError for a
// name the plug-in lacks; `hint` ends that message (where to look names up).
std::vector<ParameterChange> resolveSettings(HostedPlugin& plugin,
                                             const std::vector<NamedControlChange>& settings,
                                             const std::string& hint);

// The timed changes (--set-at), in their order. Throws HostError for a change
// at or past the end of `inputPath` (`frames` long), then for a name as above.
std::vector<ParameterChange> resolveTimedChanges(HostedPlugin& plugin,
                                                 const std::vector<NamedControlChange>& timed,
                                                 int64_t frames, const std::string& inputPath,
                                                 const std::string& hint);

} // namespace sorvel::hostcore
