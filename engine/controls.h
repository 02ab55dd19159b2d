// The eight controls and the one parameter table both plug-in front ends read.
#pragma once

#include <cstdint>

namespace sorvel {

enum ParameterIndex : int32_t {
    kParamA, // High
    kParamB, // HMid
    kParamC, // LMid
    kParamD, // Bass
    kParamE, // HighF
    kParamF, // HMidF
    kParamG, // LMidF
    kParamH, // BassF
    kNumParameters
};

struct ParameterInfo {
    const char* name; // as hosts show it; at most 8 characters
    float defaultValue;
};

inline constexpr float kParameterMinimum = 0.0f;
inline constexpr float kParameterMaximum = 1.0f;

inline constexpr ParameterInfo kParameterTable[kNumParameters] = {
    {"High", 0.5f},  {"HMid", 0.5f},  {"LMid", 0.5f},  {"Bass", 0.5f},
    {"HighF", 0.5f}, {"HMidF", 0.5f}, {"LMidF", 0.5f}, {"BassF", 0.5f},
};

// NaN and the infinities make every coefficient they touch NaN; the front
// ends and tools keep them out of the controls. Finite values outside 0..1
// are used as given.
constexpr bool isFiniteControl(float value) noexcept {
    return value - value == 0.0f;
}

// A plain snapshot of the controls. The engine takes it by value, so a block
// always runs with the values read once at its start.
struct ControlSet {
    float value[kNumParameters];
};

constexpr ControlSet defaultControls() noexcept {
    ControlSet controls{};
    for (int32_t i = 0; i < kNumParameters; ++i)
        controls.value[i] = kParameterTable[i].defaultValue;
    return controls;
}

} // namespace sorvel
