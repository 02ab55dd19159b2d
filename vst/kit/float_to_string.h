// The display text hosts show for a parameter value.
#pragma once

#include "vst/kit/aeffect.h"

namespace vstkit {

// Formats `value` as at most 8 characters and a terminator: the integer
// digits, a point, then fraction digits cut off (never rounded) to fill the
// eight. "Huge!" for values whose integer digits do not fit. When maxChars is
// below 8 the text is cut to maxChars characters.
void float2string(float value, char* text, VstInt32 maxChars) noexcept;

} // namespace vstkit
