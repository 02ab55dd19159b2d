/*
 * Forwards to the VST kit's float2string, passing 8 so the ninth byte remains for the terminator.
 */
#include "product_view/product_view.h"

#include "vst/kit/float_to_string.h"

namespace sorvel::product {

void displayText(float value, char (&text)[kDisplayTextCapacity]) noexcept {
    vstkit::float2string(value, text, kDisplayTextCapacity - 1);
}

} // namespace sorvel::product
