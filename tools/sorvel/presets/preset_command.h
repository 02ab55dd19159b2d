// `sorvel preset save` and `sorvel preset show`.
#pragma once

#include "tools/sorvel/command_line/command.h"

namespace sorvel::cli {

std::unique_ptr<Command> makePresetCommand();

} // namespace sorvel::cli
