// The display text hosts show for a control value, exact on every platform:
// it depends on no mathematics library, so every build and format gives the
// same characters.
#pragma once

#include <cstdint>

namespace sorvel::platform {

// The most characters the text holds, its terminator not counted.
inline constexpr int32_t kFloatTextChars = 8;

// Formats `value` as at most 8 characters and a terminator: the integer
// digits, a point, then fraction digits cut off (never rounded) to fill the
// eight. "Huge!" for values whose integer digits do not fit. When maxChars is
// below 8 the text is cut to maxChars characters; below 0 nothing is written.
void floatToText(float value, char* text, int32_t maxChars) noexcept;

} // namespace sorvel::platform
