// --set and --preset, declared alike by every command that takes a setting.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {

void addSettingOptions(CLI::App& command, std::vector<std::string>& set, std::string& preset);

} // namespace sorvel::cli
