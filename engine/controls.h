// The eight controls as the engine reads them. Their names, defaults, ranges
// and displays for hosts are the product's (product/parameters.h).
#pragma once

#include <cstdint>

namespace sorvel {

// Parameter order, which saved projects and state chunks rely on. The letters
// are the original names of the same indexes.
enum ParameterIndex : int32_t {
    kHighGain,    // "High": gain of the high band
    kHighMidGain, // "HMid": gain of the high-mid band
    kLowMidGain,  // "LMid": gain of the low-mid band
    kBassGain,    // "Bass": gain of the bass band
    kHighFreq,    // "HighF": high crossover setting
    kHighMidFreq, // "HMidF": high-mid crossover setting
    kLowMidFreq,  // "LMidF": low-mid crossover setting
    kBassFreq,    // "BassF": bass crossover setting
    kNumParameters,

    kParamA = kHighGain,
    kParamB = kHighMidGain,
    kParamC = kLowMidGain,
    kParamD = kBassGain,
    kParamE = kHighFreq,
    kParamF = kHighMidFreq,
    kParamG = kLowMidFreq,
    kParamH = kBassFreq,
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

} // namespace sorvel
