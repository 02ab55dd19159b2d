/*
 * Starts from the default controls and overwrites those the settings name, in order, so the later
 * of two settings for one control wins. Names must match the parameter table exactly, case
 * included; others throw CommandError.
 */
#include "tools/sorvel/control_names.h"

#include "tools/sorvel/command_error.h"

namespace sorvel::cli {

ControlSet controlsFromSettings(const std::vector<ControlSetting>& settings) {
    ControlSet controls = defaultControls();
    for (const ControlSetting& setting : settings) {
        int index = -1;
        for (int i = 0; i < kNumParameters; ++i)
            if (setting.name == kParameterTable[i].name)
                index = i;
        if (index < 0)
            throw CommandError("unknown control '" + setting.name +
                               "' (High, HMid, LMid, Bass, HighF, HMidF, LMidF, BassF)");
        controls.value[index] = setting.value;
    }
    return controls;
}

} // namespace sorvel::cli
