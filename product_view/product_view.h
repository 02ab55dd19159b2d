// What the LV2 and CLAP front ends and their bundle generators know about the
// product: identity, version and the parameter table. Everything they read
// goes through this one file, so it is the only place to change when the
// product description moves.
#pragma once

#include "engine/controls.h"

#include <cstdint>

namespace sorvel::product {

inline constexpr char kName[] = "Sorvel";
inline constexpr char kVendor[] = "quellbrook";
inline constexpr char kProductName[] = "quellbrook Sorvel";
inline constexpr char kDescription[] = "Four-band equalizer";
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;
inline constexpr char kVersion[] = "1.0.0";

inline constexpr int32_t kParameterCount = kNumParameters;
inline constexpr float kParameterMinimum = sorvel::kParameterMinimum;
inline constexpr float kParameterMaximum = sorvel::kParameterMaximum;

inline const char* parameterName(int32_t index) noexcept {
    return kParameterTable[index].name;
}

inline float parameterDefault(int32_t index) noexcept {
    return kParameterTable[index].defaultValue;
}

// The text a host shows for a control value: at most 8 characters and a
// terminator, the same text the VST 2.4 plug-in gives.
inline constexpr int kDisplayTextCapacity = 9;
void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept;

} // namespace sorvel::product
