#include "tools/sorvel/render/usable_settings.h"

#include "engine/coefficients.h"
#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/render/control_names.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace sorvel::cli {
namespace {

bool allFinite(const BlockCoefficients& c) {
    bool finite = std::isfinite(c.overallScale) && std::isfinite(c.gainHigh) &&
                  std::isfinite(c.gainHMid) && std::isfinite(c.gainLMid) &&
                  std::isfinite(c.gainBass);
    for (int k = 0; k < kNumCrossovers; ++k)
        finite = finite && std::isfinite(c.holdRate[k]) && std::isfinite(c.holdStep[k]) &&
                 std::isfinite(c.holdThreshold[k]) && std::isfinite(c.smoothScale[k]) &&
                 std::isfinite(c.pointWeight[k]);
    // Each of the three stages applies a band's gain, and the four bands add
    // up: beyond this a full-scale sample leaves the 32-bit range, and the
    // stages turn the infinities into NaN.
    const double largest = std::max({std::fabs(c.gainHigh), std::fabs(c.gainHMid),
                                     std::fabs(c.gainLMid), std::fabs(c.gainBass)});
    return finite && 4.0 * largest * largest * largest <= double(FLT_MAX);
}

// The engines take the rate as a host hands it over: a 32-bit float for the
// stereo forms and the plug-ins, the exact rate for the mono form.
bool usable(const ControlSet& controls, int sampleRate) {
    return allFinite(computeBlockCoefficients(controls, double(float(sampleRate)))) &&
           allFinite(computeBlockCoefficients(controls, double(sampleRate)));
}

void check(const ControlSet& controls, const NamedControlChange& change, int sampleRate) {
    if (usable(controls, sampleRate))
        return;
    char value[32] = {};
    std::to_chars(value, value + sizeof value - 1, change.value);
    throw CommandError(change.control + "=" + value +
                       " is outside what the equalizer can compute at " +
                       std::to_string(sampleRate) +
                       " Hz (its filters would give no finite sample); controls run from 0 to 1");
}

} // namespace

void refuseUnusableSettings(const std::vector<NamedControlChange>& settings,
                            const std::vector<NamedControlChange>& timed, int sampleRate) {
    ControlSet controls = defaultControls();
    for (const NamedControlChange& setting : settings) {
        applySetting(controls, setting);
        check(controls, setting, sampleRate);
    }
    std::vector<NamedControlChange> inOrder = timed;
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    for (const NamedControlChange& change : inOrder) {
        applySetting(controls, change);
        check(controls, change, sampleRate);
    }
}

} // namespace sorvel::cli
