// The texts the newer formats (VST3, CLAP, LV2 scale points) show for a
// control value, and the values typed texts stand for.
//
// A band gain shows its band's level: "+4.3 dB", "-9.0 dB", "0.0 dB", to a
// tenth of a decibel. A crossover control shows the control value as the VST
// 2.4 plug-in does ("0.500000"): where its crossover lies depends on the
// sample rate, on whole-sample hold lengths and, for the middle crossover, on
// all four crossover controls, so no frequency would be true at every rate.
//
// Typed texts: a number, for gains with or without "dB", clamped to the
// control's range. The value returned is the control whose text is the
// typed number's: for gains the control whose level is nearest the typed
// level (the default where that shows the default's text), for crossovers
// the smallest control at or above the typed number.
// So value -> text -> value -> text gives the first text back for every
// control value in range, and the value moves by less than the text's last
// digit.
#pragma once

#include <cstdint>

namespace sorvel::plugin_core {

inline constexpr int kValueTextCapacity = 16;

// Any thread (no shared state). `value` is the control value (0..1).
void valueText(int32_t parameter, float value, char (&text)[kValueTextCapacity]) noexcept;

// Any thread. False (and `value` untouched) for a text that is not a number.
bool valueFromText(int32_t parameter, const char* text, float& value) noexcept;

} // namespace sorvel::plugin_core
