/*
 * Turns name and value settings into a ControlSet: controlsFromSettings starts from the defaults,
 * and applySetting looks up each name and stores its value, or throws an error listing the names
 * in the parameter table.
 */
#include "tools/sorvel/render/control_names.h"

#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"

namespace sorvel::cli {

std::string parameterNameList() {
    std::string list;
    for (const ParameterDescription& parameter : kParameterTable) {
        if (!list.empty())
            list += ", ";
        list += parameter.name;
    }
    return list;
}

void applySetting(ControlSet& controls, const NamedControlChange& setting) {
    const int32_t index = parameterIndexByName(setting.control.c_str());
    if (index < 0)
        throw CommandError("unknown control '" + setting.control + "' (" + parameterNameList() +
                           ")");
    // Stored as given; no range is applied here.
    controls.value[index] = setting.value;
}

ControlSet controlsFromSettings(const std::vector<NamedControlChange>& settings) {
    ControlSet controls = defaultControls();
    // A control set twice keeps the later value.
    for (const NamedControlChange& setting : settings)
        applySetting(controls, setting);
    return controls;
}

} // namespace sorvel::cli
