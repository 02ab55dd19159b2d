// One-line failures of the command-line tool; main prints them and exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace sorvel::cli {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

// A command line that does not say what to do (a missing or unknown
// argument, a bad option value); each command decides its exit status.
class UsageError : public CommandError {
public:
    using CommandError::CommandError;
};

} // namespace sorvel::cli
