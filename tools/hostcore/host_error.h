// Failures of the host library: a plug-in binary that cannot be loaded or
// misbehaves. The message is one line that names the binary's fault.
#pragma once

#include <stdexcept>
#include <string>

namespace sorvel::hostcore {

class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace sorvel::hostcore
