#include "plugin_shared/display_text.h"

#include "vst/kit/float_to_string.h"

namespace sorvel::plugin_shared {

// One procedure for every format: the VST kit's, which depends on no
// mathematics library and so gives the same text in every build.
void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept {
    vstkit::float2string(value, text, kDisplayTextCapacity - 1);
}

} // namespace sorvel::plugin_shared
