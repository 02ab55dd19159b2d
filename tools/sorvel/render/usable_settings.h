// Finite control values whose block coefficients are not finite, or whose
// gains through the three stages carry a full-scale sample past the 32-bit
// range (High=1e30), would render nothing but NaN. Every setting a render or a measurement will
// pass through is checked against the sample rate before any audio is made.
#pragma once

#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

// `settings` apply in order over the defaults, then `timed` in frame order;
// every control set reached on the way is checked. Throws CommandError naming
// the control and the value that made a coefficient non-finite.
void refuseUnusableSettings(const std::vector<NamedControlChange>& settings,
                            const std::vector<NamedControlChange>& timed, int sampleRate);

} // namespace sorvel::cli
