// The plug-in's ports, shared by the plug-in and the generator of its
// description: the eight controls first, so a port index is the parameter
// index, then the stereo audio ports.
#pragma once

#include "engine/controls.h"

#include <cstdint>

namespace sorvel::lv2 {

enum PortIndex : uint32_t {
    kFirstControlPort = 0,
    kInputLeft = kNumParameters,
    kInputRight,
    kOutputLeft,
    kOutputRight,
    kNumPorts
};

struct AudioPortInfo {
    PortIndex index;
    const char* symbol;
    const char* name;
    bool isInput;
};

inline constexpr AudioPortInfo kAudioPorts[] = {
    {kInputLeft, "in_left", "Left In", true},
    {kInputRight, "in_right", "Right In", true},
    {kOutputLeft, "out_left", "Left Out", false},
    {kOutputRight, "out_right", "Right Out", false},
};

} // namespace sorvel::lv2
