// `sorvel info`: the built-in engine or one plug-in binary, as text or JSON.
#pragma once

#include "tools/sorvel/command_line/command.h"

namespace sorvel::cli {

std::unique_ptr<Command> makeInfoCommand();

} // namespace sorvel::cli
