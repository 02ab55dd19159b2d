// One-line failures of the command-line tool; main prints them and exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace sorvel::cli {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace sorvel::cli
