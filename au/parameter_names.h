// The parameter names as CFString constants, made from the product's
// parameter table when the component loads. They live for the whole process
// and are never released.
#pragma once

#include "au/kit/CoreFoundation/CoreFoundation.h"
#include "engine/controls.h"

#include <array>

namespace sorvel::au {

// In ParameterIndex order.
extern const std::array<CFStringRef, sorvel::kNumParameters> kParameterNames;

// The name of parameter `id` (0..7).
CFStringRef ParameterName(sorvel::ParameterIndex id);

} // namespace sorvel::au
