#include "engine/coefficients.h"

#include "engine/exact_cube.h"

#include <cstring>

namespace sorvel {
namespace {

// The design's constants. Each stands for the double nearest the decimal
// written, and several only resemble simple fractions: changing one to the
// fraction it resembles changes output samples.

// The double nearest 1/44100: the design's rates are relative to 44100 Hz.
constexpr double kPerSampleAt44100 = 0.000022675736961451248;

// Band gain (x + 0.5)^3, lifted by 2 and scaled by 0.3333333 (not one third):
// a control of 0.5 gives just below unity per stage.
constexpr double kGainControlOffset = 0.5;
constexpr double kGainLift = 2.0;
constexpr double kGainScale = 0.3333333;

// Where each crossover control sits relative to its nominal setting.
constexpr double kHighFreqCentre = 0.3;
constexpr double kHighMidFreqCentre = 0.5;
constexpr double kLowMidFreqCentre = 0.7;
constexpr double kBassFreqCentre = 0.9;

// The high and bass crossovers' base rates: a quarter of the offset, around
// 0.75 (high) and 0.25 (bass) of a hold per sample at 44100 Hz. The high-mid
// crossover averages all four offsets with the same quarter.
constexpr double kOffsetWeight = 0.25;
constexpr double kHighBaseRate = 0.75;
constexpr double kBassBaseRate = 0.25;

// No hold is shorter than one sample.
constexpr double kFastestHoldRate = 1.0;
// Rates at or below this (and NaN) take the longest hold, kLongestHold.
constexpr double kSlowestHoldRate = 0.000001;
// A hold's phase runs to 0.99999999 (not 1) over its length.
constexpr double kHoldPhaseSpan = 0.99999999;
// The completed-hold point's weight: 0.5 less 0.082 of a step.
constexpr double kPointWeightBase = 0.5;
constexpr double kPointWeightPerStep = 0.082;

// Smooth scale: the spacing of two neighbouring crossovers times 0.1666666
// (not one sixth), around 0.84.
constexpr double kSmoothPerSpacing = 0.1666666;
constexpr double kSmoothBase = 0.84;

double bandGain(float control) noexcept {
    return (exactCube(double(control) + kGainControlOffset) + kGainLift) * kGainScale;
}

double limitedRate(double rate) noexcept {
    return rate > kFastestHoldRate ? kFastestHoldRate : rate;
}

} // namespace

BlockCoefficients computeBlockCoefficients(const ControlSet& controls, double sampleRate) noexcept {
    BlockCoefficients c{};
    c.overallScale = sampleRate * kPerSampleAt44100;

    c.gainHigh = bandGain(controls.value[kHighGain]);
    c.gainHMid = bandGain(controls.value[kHighMidGain]);
    c.gainLMid = bandGain(controls.value[kLowMidGain]);
    c.gainBass = bandGain(controls.value[kBassGain]);

    const double hiOff = double(controls.value[kHighFreq]) - kHighFreqCentre;
    const double hmOff = double(controls.value[kHighMidFreq]) - kHighMidFreqCentre;
    const double lmOff = double(controls.value[kLowMidFreq]) - kLowMidFreqCentre;
    const double bsOff = double(controls.value[kBassFreq]) - kBassFreqCentre;
    const double hiBase = hiOff * kOffsetWeight + kHighBaseRate;
    const double bsBase = bsOff * kOffsetWeight + kBassBaseRate;

    c.holdRate[0] = limitedRate(hiBase / c.overallScale);
    c.holdRate[1] =
        limitedRate((((bsBase + hiBase) + hmOff) + lmOff) * kOffsetWeight / c.overallScale);
    c.holdRate[2] = limitedRate(bsBase / c.overallScale);

    for (int k = 0; k < kNumCrossovers; ++k) {
        // NaN compares false and takes the longest hold.
        c.holdLength[k] =
            c.holdRate[k] > kSlowestHoldRate ? int32_t(1.0 / c.holdRate[k]) : kLongestHold;
        const double length = double(c.holdLength[k]);
        c.holdStep[k] = kHoldPhaseSpan / length;
        // 1.0 here is the whole phase: the hold ends once less than one
        // weighted step (length / (length + 1) of it) remains.
        c.holdThreshold[k] = 1.0 - (length / (length + 1.0)) * c.holdStep[k];
        c.pointWeight[k] = kPointWeightBase - c.holdStep[k] * kPointWeightPerStep;
    }

    c.smoothScale[0] = (hmOff - hiOff) * kSmoothPerSpacing + kSmoothBase;
    c.smoothScale[1] = (lmOff - hmOff) * kSmoothPerSpacing + kSmoothBase;
    c.smoothScale[2] = (bsOff - lmOff) * kSmoothPerSpacing + kSmoothBase;
    return c;
}

const BlockCoefficients& cachedBlockCoefficients(CoefficientCache& cache,
                                                 const ControlSet& controls,
                                                 double sampleRate) noexcept {
    // Bits, not values: the coefficients are a function of the bits, and a
    // NaN never equals itself.
    const bool same = cache.valid &&
                      std::memcmp(&cache.controls, &controls, sizeof controls) == 0 &&
                      std::memcmp(&cache.sampleRate, &sampleRate, sizeof sampleRate) == 0;
    if (!same) {
        cache.coefficients = computeBlockCoefficients(controls, sampleRate);
        cache.controls = controls;
        cache.sampleRate = sampleRate;
        cache.valid = true;
    }
    return cache.coefficients;
}

} // namespace sorvel
