// The text a host shows for a control value, as the VST 2.4 plug-in shows it:
// the value itself, at most 8 characters, fraction digits cut off, never
// rounded ("0.500000", "-1.00000", "Huge!").
#pragma once

namespace sorvel::plugin_shared {

inline constexpr int kDisplayTextCapacity = 9; // 8 characters and a terminator

void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept;

} // namespace sorvel::plugin_shared
