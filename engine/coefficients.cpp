#include "engine/coefficients.h"

#include "engine/exact_cube.h"

namespace sorvel {
namespace {

double bandGain(float control) noexcept {
    // 0.3333333 is the literal the design uses, not one third.
    return (exactCube(double(control) + 0.5) + 2.0) * 0.3333333;
}

double limitedRate(double rate) noexcept {
    return rate > 1.0 ? 1.0 : rate;
}

} // namespace

BlockCoefficients computeBlockCoefficients(const ControlSet& controls, double sampleRate) noexcept {
    BlockCoefficients c{};
    c.overallScale = sampleRate * 0.000022675736961451248;

    c.gainHigh = bandGain(controls.value[kParamA]);
    c.gainHMid = bandGain(controls.value[kParamB]);
    c.gainLMid = bandGain(controls.value[kParamC]);
    c.gainBass = bandGain(controls.value[kParamD]);

    const double hiOff = double(controls.value[kParamE]) - 0.3;
    const double hmOff = double(controls.value[kParamF]) - 0.5;
    const double lmOff = double(controls.value[kParamG]) - 0.7;
    const double bsOff = double(controls.value[kParamH]) - 0.9;
    const double hiBase = hiOff * 0.25 + 0.75;
    const double bsBase = bsOff * 0.25 + 0.25;

    c.holdRate[0] = limitedRate(hiBase / c.overallScale);
    c.holdRate[1] = limitedRate((((bsBase + hiBase) + hmOff) + lmOff) * 0.25 / c.overallScale);
    c.holdRate[2] = limitedRate(bsBase / c.overallScale);

    for (int k = 0; k < kNumCrossovers; ++k) {
        // NaN compares false and takes the longest hold.
        c.holdLength[k] = c.holdRate[k] > 0.000001 ? int32_t(1.0 / c.holdRate[k]) : kLongestHold;
        const double length = double(c.holdLength[k]);
        c.holdStep[k] = 0.99999999 / length;
        c.holdThreshold[k] = 1.0 - (length / (length + 1.0)) * c.holdStep[k];
        c.pointWeight[k] = 0.5 - c.holdStep[k] * 0.082;
    }

    c.smoothScale[0] = (hmOff - hiOff) * 0.1666666 + 0.84;
    c.smoothScale[1] = (lmOff - hmOff) * 0.1666666 + 0.84;
    c.smoothScale[2] = (bsOff - lmOff) * 0.1666666 + 0.84;
    return c;
}

} // namespace sorvel
