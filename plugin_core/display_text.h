// The text every format shows for a control value: the value itself, at most
// 8 characters, fraction digits cut off, never rounded ("0.500000",
// "-1.00000", "Huge!"), the same in every build (platform/float_to_text.h).
#pragma once

namespace sorvel::plugin_core {

inline constexpr int kDisplayTextCapacity = 9; // 8 characters and a terminator

void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept;

} // namespace sorvel::plugin_core
