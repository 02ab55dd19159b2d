// The control changes of a render request as a plug-in host library takes
// them (--vst3, --clap): parameter indexes instead of names, timed changes
// checked against the input's length.
#pragma once

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/render/render_request.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

// The --set changes at frame 0, then the --set-at ones, as `Change`s
// ({frame, index, value}). `instance` answers findParameter and label();
// `infoOption` is the option under which `sorvel info` lists its names.
template <typename Change, typename Instance>
std::vector<Change> hostParameterChanges(const RenderRequest& request, int64_t frames,
                                         const Instance& instance, const std::string& infoOption) {
    const auto indexOf = [&](const std::string& name) {
        const int index = instance.findParameter(name);
        if (index < 0)
            throw CommandError(instance.label() + " has no parameter named '" + name +
                               "' (see sorvel info " + infoOption + ")");
        return index;
    };
    std::vector<Change> changes;
    for (const NamedControlChange& setting : request.settings)
        changes.push_back({0, indexOf(setting.control), double(setting.value)});
    for (const NamedControlChange& timed : request.timedSettings) {
        if (timed.frame >= frames)
            throw CommandError("--set-at " + std::to_string(timed.frame) +
                               " lies past the end of " + request.inputPath + " (" +
                               std::to_string(frames) + " frames)");
        changes.push_back({timed.frame, indexOf(timed.control), double(timed.value)});
    }
    return changes;
}

} // namespace sorvel::cli
