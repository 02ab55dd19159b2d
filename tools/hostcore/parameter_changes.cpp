/*
 * Turns changes addressed by parameter name into changes addressed by index, checking each against
 * the loaded plug-in. Both public functions pass through checkedChange, which looks the name up,
 * then tests the value against the declared range. The first bad entry throws, so a caller gets
 * either the full list or none of it. Order is kept, which matters later: among changes at one
 * frame, the last wins.
 */
#include "tools/hostcore/parameter_changes.h"

#include "tools/hostcore/host_error.h"

#include <cstdio>
#include <optional>

namespace sorvel::hostcore {
namespace {

// Turns the -1 of a failed lookup into an error, so callers can use the result as an index. The
// hint is appended as it stands and must bring its own separator.
int32_t parameterIndex(HostedPlugin& plugin, const std::string& name, const std::string& hint) {
    const int32_t index = plugin.findParameter(name);
    if (index < 0)
        throw HostError(plugin.label() + " has no parameter named '" + name + "'" + hint);
    return index;
}

// Six significant digits keep messages readable: 0.1 read as a float and widened is 0.10000000149,
// yet prints as 0.1. The buffer is ample for any %g result.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// A value outside the declared range would be sent anyway and give whatever
// the plug-in makes of it (a VST3 gain of 5 is +80 dB), so it is refused.
ParameterChange checkedChange(HostedPlugin& plugin, int64_t frame, const NamedControlChange& change,
                              const std::string& hint) {
    // The lookup comes first because parameterRange expects a valid index.
    const int32_t index = parameterIndex(plugin, change.control, hint);
    const std::optional<ParameterRange> range = plugin.parameterRange(index);
    const double value = double(change.value);
    // Both ends are allowed, so 0 and 1 pass for a range of 0 to 1. Written as a negation so that
    // NaN, which fails every comparison, is refused too. Without a declared range nothing is
    // tested.
    if (range && !(value >= range->lowest && value <= range->highest))
        throw HostError(change.control + "=" + shortNumber(value) + " is outside " +
                        plugin.label() + "'s range for it, " + shortNumber(range->lowest) + " to " +
                        shortNumber(range->highest));
    return {frame, index, change.value};
}

} // namespace

// Places every setting at frame 0, whatever frame the entry itself carries.
std::vector<ParameterChange> resolveSettings(HostedPlugin& plugin,
                                             const std::vector<NamedControlChange>& settings,
                                             const std::string& hint) {
    std::vector<ParameterChange> changes;
    for (const NamedControlChange& setting : settings)
        changes.push_back(checkedChange(plugin, 0, setting, hint));
    return changes;
}

std::vector<ParameterChange> resolveTimedChanges(HostedPlugin& plugin,
                                                 const std::vector<NamedControlChange>& timed,
                                                 int64_t frames, const std::string& inputPath,
                                                 const std::string& hint) {
    std::vector<ParameterChange> changes;
    for (const NamedControlChange& change : timed) {
        // Frames count from 0: with 1000 frames, 999 is the last accepted and 1000 is refused. The
        // schedule would otherwise drop such a change silently.
        if (change.frame >= frames)
            throw HostError("--set-at " + std::to_string(change.frame) + " lies past the end of " +
                            inputPath + " (" + std::to_string(frames) + " frames)");
        changes.push_back(checkedChange(plugin, change.frame, change, hint));
    }
    return changes;
}

} // namespace sorvel::hostcore
