#include "plugin_core/band_level.h"

#include "engine/coefficients.h"
#include "engine/exact_cube.h"

namespace sorvel::plugin_core {

// Through the engine's own coefficient step, so the text can never drift from
// the sound. The gains do not depend on the rate or the other controls.
double bandLevel(int32_t parameter, float control) noexcept {
    constexpr double kAnyRate = 44100.0;
    ControlSet controls{};
    controls.value[parameter] = control;
    const BlockCoefficients coefficients = computeBlockCoefficients(controls, kAnyRate);
    const double gains[] = {coefficients.gainHigh, coefficients.gainHMid, coefficients.gainLMid,
                            coefficients.gainBass};
    return exactCube(gains[parameter - kHighGain]);
}

} // namespace sorvel::plugin_core
