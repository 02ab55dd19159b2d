#include "plugin_core/display_text.h"

#include "platform/float_to_text.h"

namespace sorvel::plugin_core {

// One procedure for every format, which depends on no mathematics library and
// so gives the same text in every build.
void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept {
    platform::floatToText(value, text, kDisplayTextCapacity - 1);
}

} // namespace sorvel::plugin_core
