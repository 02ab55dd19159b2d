// `sorvel render`: its options as CLI11 fills them, and the request they make.
#pragma once

#include "tools/sorvel/command_line/command.h"

#include <string>
#include <vector>

namespace sorvel::cli {

std::unique_ptr<Command> makeRenderCommand();

// "--vst, --clap and --au": names in a sentence.
std::string listOfKinds(const std::vector<std::string>& names, const char* conjunction);
std::vector<std::string> pluginOptions(); // "--vst", "--clap", ...

} // namespace sorvel::cli
