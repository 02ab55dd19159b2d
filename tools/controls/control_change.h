// A control change that takes effect at an exact frame, as the tools and
// their tests schedule automation: first by the name a user gives, then by
// the index the plug-in or engine uses.
#pragma once

#include <cstdint>
#include <string>

namespace sorvel::controls {

template <typename Control> struct ControlChangeAt {
    int64_t frame; // the first frame processed with the new value; 0: from the start
    Control control;
    float value;
};

using NamedControlChange = ControlChangeAt<std::string>; // "High", "BassF", ...
using IndexedControlChange = ControlChangeAt<int32_t>;   // a parameter index

} // namespace sorvel::controls
