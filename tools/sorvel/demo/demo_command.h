// `sorvel demo [DIR]`.
#pragma once

#include "tools/sorvel/command_line/command.h"

namespace sorvel::cli {

std::unique_ptr<Command> makeDemoCommand();

} // namespace sorvel::cli
