// `sorvel diff A B [--tolerance DB]`: its options, checked.
#pragma once

#include "tools/sorvel/command_line/command.h"

namespace sorvel::cli {

std::unique_ptr<Command> makeDiffCommand();

} // namespace sorvel::cli
