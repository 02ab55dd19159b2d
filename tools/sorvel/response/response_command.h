// `sorvel response`: its options, checked and turned into a ResponseRequest.
#pragma once

#include "tools/sorvel/command_line/command.h"

namespace sorvel::cli {

std::unique_ptr<Command> makeResponseCommand();

} // namespace sorvel::cli
