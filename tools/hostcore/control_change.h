// A control change that takes effect at an exact frame, as the tools and
// their tests schedule automation: first by the name a user gives, then by
// the index of the parameter the plug-in or engine uses.
#pragma once

#include <cstdint>
#include <string>

namespace sorvel::hostcore {

template <typename Control> struct ControlChangeAt {
    int64_t frame; // the first frame processed with the new value; 0: from the start
    Control control;
    // What the user gave, read as a 32-bit float; hosts that carry doubles
    // widen it exactly.
    float value;
};

using NamedControlChange = ControlChangeAt<std::string>; // "High", "BassF", ...
using ParameterChange = ControlChangeAt<int32_t>;        // a parameter index

} // namespace sorvel::hostcore
