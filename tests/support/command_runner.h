// Runs a tool the way a user would and captures what it says.
#pragma once

#include <string>
#include <vector>

namespace sorvel::test {

struct CommandResult {
    int exitCode = -1;    // -1 when the process did not exit normally
    bool crashed = false; // ended by a signal
    std::string output;   // standard output and standard error, interleaved
};

// Each argument is quoted for the shell; `environment` is a prefix such as
// "WINEDEBUG=-all" and is passed through unquoted.
CommandResult runCommand(const std::vector<std::string>& arguments,
                         const std::string& environment = "");

std::vector<std::string> lines(const std::string& text);

} // namespace sorvel::test
