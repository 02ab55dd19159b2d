// `sorvel web [--port N] [--no-open]`: serves the page (web/page in the
// source tree) on 127.0.0.1 and opens it in the desktop's browser.
#pragma once

#include "tools/sorvel/command_line/command.h"

#include <memory>

namespace sorvel::cli {

std::unique_ptr<Command> makeWebCommand();

} // namespace sorvel::cli
