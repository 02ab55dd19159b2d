// The --set NAME=VALUE and --set-at FRAME:NAME=VALUE arguments of every
// command-line tool (sorvel and the raw-file test hosts). Plain standard C++:
// the test hosts are also built with mingw and for i386 with no other library.
#pragma once

#include "tools/hostcore/control_change.h"

#include <stdexcept>
#include <string>

namespace sorvel::hostcore {

// A malformed argument; the message names the option and the text.
class ControlArgumentError : public std::runtime_error {
public:
    explicit ControlArgumentError(const std::string& message) : std::runtime_error(message) {}
};

// --set NAME=VALUE: a change at frame 0. The name is checked later, by whoever
// knows the controls.
NamedControlChange parseSetArgument(const std::string& text);

// --set-at FRAME:NAME=VALUE, FRAME a whole number of frames.
NamedControlChange parseSetAtArgument(const std::string& text);

} // namespace sorvel::hostcore
