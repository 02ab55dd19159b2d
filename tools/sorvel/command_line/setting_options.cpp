#include "tools/sorvel/command_line/setting_options.h"

namespace sorvel::cli {

void addSettingOptions(CLI::App& command, std::vector<std::string>& set, std::string& preset) {
    command.add_option("--set", set, "set a control (0..1) from frame 0")->type_name("NAME=VALUE");
    command.add_option("--preset", preset, "start from a JSON or .fxp preset")->type_name("FILE");
}

} // namespace sorvel::cli
