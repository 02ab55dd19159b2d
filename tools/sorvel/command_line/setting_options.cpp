#include "tools/sorvel/command_line/setting_options.h"

#include "product/parameters.h"

#include <cstdio>

namespace sorvel::cli {
namespace {

// What each control does, in parameter order. A band's level is the cube of
// its stage gain: 0 gives about -9 dB, 1 about +15.2 dB.
const char* const kControlRoles[kNumParameters] = {
    "level of the high band: 0 about -9 dB, 0.5 0 dB, 1 about +15 dB",
    "level of the high-mid band, as High",
    "level of the low-mid band, as High",
    "level of the bass band, as High",
    "setting of the high crossover, above the high-mid band",
    "setting of the high-mid crossover",
    "setting of the low-mid crossover",
    "setting of the bass crossover, below the low-mid band",
};

std::string controlsHelp() {
    std::string text = "Controls (NAME in --set; each from 0 to 1, default 0.5):\n";
    for (int32_t i = 0; i < kNumParameters; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "  %-8s%s\n", kParameterTable[i].name, kControlRoles[i]);
        text += line;
    }
    // Hold lengths, not frequencies: the crossover settings meet in the
    // middle crossover's hold, and every hold scales with the rate.
    return text + "The crossovers' frequencies depend on the four settings together and on the\n"
                  "sample rate.\n";
}

} // namespace

void addSettingOptions(CLI::App& command, std::vector<std::string>& set, std::string& preset) {
    command.add_option("--set", set, "set a control (0..1) from frame 0")->type_name("NAME=VALUE");
    command
        .add_option("--preset", preset, "start from a preset (JSON, .fxp, .vstpreset, NAME.lv2)")
        ->type_name("FILE");
    command.footer(controlsHelp());
}

} // namespace sorvel::cli
