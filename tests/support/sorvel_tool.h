// The sorvel tool run as a user runs it; SORVEL_TOOL is its path, set by the
// test target.
#pragma once

#include "tests/support/command_runner.h"

#include <string>
#include <vector>

namespace sorvel::test {

inline CommandResult runSorvel(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), SORVEL_TOOL);
    return runCommand(arguments);
}

} // namespace sorvel::test
