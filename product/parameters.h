// The eight controls as every host and tool presents them: name, default,
// range, unit label and how a value is shown. Front ends, the command-line
// tool and packaging read this table; the engine knows only the indexes.
#pragma once

#include "engine/controls.h"
#include "product/text.h"

namespace sorvel {

// How a value is shown to the user.
enum class ValueDisplay {
    // The stored value itself, on the normalised scale, with no conversion to
    // decibels or hertz (VST: six fraction digits, "0.500000"; Audio Unit:
    // the generic unit).
    kNormalisedValue,
};

struct ParameterDescription {
    const char* name; // as hosts show it; at most 8 characters (VST)
    float defaultValue;
    float minimum;
    float maximum;
    const char* unitLabel; // shown after the value; empty: no unit
    ValueDisplay display;
};

inline constexpr float kParameterMinimum = 0.0f;
inline constexpr float kParameterMaximum = 1.0f;
inline constexpr float kParameterDefault = 0.5f;

namespace detail {
constexpr ParameterDescription normalisedControl(const char* name) noexcept {
    return {name,
            kParameterDefault,
            kParameterMinimum,
            kParameterMaximum,
            "",
            ValueDisplay::kNormalisedValue};
}
} // namespace detail

// In ParameterIndex order.
inline constexpr ParameterDescription kParameterTable[kNumParameters] = {
    detail::normalisedControl("High"),  detail::normalisedControl("HMid"),
    detail::normalisedControl("LMid"),  detail::normalisedControl("Bass"),
    detail::normalisedControl("HighF"), detail::normalisedControl("HMidF"),
    detail::normalisedControl("LMidF"), detail::normalisedControl("BassF"),
};

constexpr ControlSet defaultControls() noexcept {
    ControlSet controls{};
    for (int32_t i = 0; i < kNumParameters; ++i)
        controls.value[i] = kParameterTable[i].defaultValue;
    return controls;
}

// The index of the control called `name` (exact spelling), or -1.
constexpr int32_t parameterIndexByName(const char* name) noexcept {
    for (int32_t i = 0; i < kNumParameters; ++i)
        if (product::sameText(name, kParameterTable[i].name))
            return i;
    return -1;
}
static_assert(parameterIndexByName("BassF") == kBassFreq);

} // namespace sorvel
