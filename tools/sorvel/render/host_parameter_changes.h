// The control changes of a render request as a plug-in host library takes
// them (--vst3, --clap): parameter indexes instead of names, timed changes
// checked against the input's length, values checked against the range the
// plug-in declares (VST3's normalized values are always 0..1). A value
// outside would be sent anyway and give whatever the plug-in makes of it.
#pragma once

#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/render/render_request.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvel::cli {

// A CLAP parameter declares its own range; a VST3 one is normalized.
template <typename Instance, typename = void> struct DeclaresRange : std::false_type {};
template <typename Instance>
struct DeclaresRange<
    Instance, std::void_t<decltype(std::declval<const Instance&>().parameters()[0].minValue)>>
    : std::true_type {};

inline std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The --set changes at frame 0, then the --set-at ones. `instance` answers
// findParameter and label(); `infoOption` is the option under which
// `sorvel info` lists its names.
template <typename Instance>
std::vector<hostcore::ParameterChange>
hostParameterChanges(const RenderRequest& request, int64_t frames, const Instance& instance,
                     const std::string& infoOption) {
    const auto indexOf = [&](const std::string& name) {
        const int index = instance.findParameter(name);
        if (index < 0)
            throw CommandError(instance.label() + " has no parameter named '" + name +
                               "' (see sorvel info " + infoOption + ")");
        return index;
    };
    const auto checked = [&](const NamedControlChange& change, int index) {
        double lowest = 0.0, highest = 1.0;
        if constexpr (DeclaresRange<Instance>::value) {
            lowest = instance.parameters()[size_t(index)].minValue;
            highest = instance.parameters()[size_t(index)].maxValue;
        }
        const auto value = double(change.value);
        if (!(value >= lowest && value <= highest))
            throw CommandError(change.control + "=" + shortNumber(value) + " is outside " +
                               instance.label() + "'s range for it, " + shortNumber(lowest) +
                               " to " + shortNumber(highest));
        return change.value;
    };
    std::vector<hostcore::ParameterChange> changes;
    for (const NamedControlChange& setting : request.settings) {
        const int index = indexOf(setting.control);
        changes.push_back({0, index, checked(setting, index)});
    }
    for (const NamedControlChange& timed : request.timedSettings) {
        if (timed.frame >= frames)
            throw CommandError("--set-at " + std::to_string(timed.frame) +
                               " lies past the end of " + request.inputPath + " (" +
                               std::to_string(frames) + " frames)");
        const int index = indexOf(timed.control);
        changes.push_back({timed.frame, index, checked(timed, index)});
    }
    return changes;
}

} // namespace sorvel::cli
