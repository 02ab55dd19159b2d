/*
 * Reference processors that run the engine's own cascade, noise and dither functions behind an
 * input guard that lets NaN and infinity through. Each block computes its coefficients once, then
 * handles frame after frame: guard, cascade, and for float output dither. Phases, channels and
 * noise states live in the caller's engine, so consecutive blocks continue from one another. The
 * comparison helpers then check another render against these results, treating finite and
 * non-finite reference samples differently.
 */
#include "tests/support/passing_guard_engine.h"

#include <cmath>
#include <cstring>

namespace sorvel::test {
namespace {

// Replaces a sample too close to zero, 0.0 included, with a tiny value scaled from the noise
// state: state 1000 gives 1.18e-14. Infinity is not below the threshold, so it is returned
// unchanged, as NaN is.
double guardPassingNonFinite(double sample, uint32_t state) {
    const double magnitude = sample < 0.0 ? -sample : sample; // NaN compares false: kept
    return magnitude < 1.18e-23 ? double(state) * 1.18e-17 : sample;
}

// Guards both lanes with the noise states as the previous frame left them, then filters the pair
// in place. The states are not advanced here; the caller does that afterwards.
StereoLanes filterFrame(StereoEngine& engine, const BlockCoefficients& c, double left,
                        double right) {
    StereoLanes sample = {guardPassingNonFinite(left, engine.noiseStateL),
                          guardPassingNonFinite(right, engine.noiseStateR)};
    processCascade(c, engine.phases, engine.channels, sample);
    return sample;
}

// Both states advance before separateNoise sees the pair, once per stereo frame.
void advanceStates(StereoEngine& engine) {
    advanceNoise(engine.noiseStateL);
    advanceNoise(engine.noiseStateR);
    separateNoise(engine.noiseStateL, engine.noiseStateR);
}

template <typename Sample>
::testing::AssertionResult compare(const std::vector<Sample>& actual,
                                   const std::vector<Sample>& reference) {
    if (actual.size() != reference.size())
        return ::testing::AssertionFailure()
               << "sizes " << actual.size() << " and " << reference.size();
    for (size_t i = 0; i < actual.size(); ++i) {
        // The reference decides the rule for each index: finite demands equal bits, so 0.0 against
        // -0.0 fails, while NaN or infinity accepts any finite value.
        if (std::isfinite(reference[i])) {
            if (std::memcmp(&actual[i], &reference[i], sizeof(Sample)) != 0)
                return ::testing::AssertionFailure() << "sample " << i << " is " << actual[i]
                                                     << ", the reference's finite " << reference[i];
        } else if (!std::isfinite(actual[i])) {
            return ::testing::AssertionFailure() << "sample " << i << " is " << actual[i]
                                                 << " (reference " << reference[i] << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

template <typename Sample> size_t nonFinite(const std::vector<Sample>& samples) {
    size_t count = 0;
    for (const Sample sample : samples)
        count += std::isfinite(sample) ? 0 : 1;
    return count;
}

} // namespace

void processStereoSinglePassingNonFinite(StereoEngine& engine, const ControlSet& controls,
                                         double sampleRate, const float* const* inputs,
                                         float* const* outputs, int32_t frames) {
    const BlockCoefficients c = computeBlockCoefficients(controls, sampleRate);
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = filterFrame(engine, c, inputs[0][i], inputs[1][i]);
        const int exponentL = ditherExponent(y[0]);
        const int exponentR = ditherExponent(y[1]);
        // The guard has used the old states and the dither takes the new ones, so moving this line
        // would change output bits.
        advanceStates(engine);
        outputs[0][i] = addDither(y[0], exponentL, engine.noiseStateL);
        outputs[1][i] = addDither(y[1], exponentR, engine.noiseStateR);
    }
}

void processStereoDoublePassingNonFinite(StereoEngine& engine, const ControlSet& controls,
                                         double sampleRate, const double* const* inputs,
                                         double* const* outputs, int32_t frames) {
    const BlockCoefficients c = computeBlockCoefficients(controls, sampleRate);
    for (int32_t i = 0; i < frames; ++i) {
        const StereoLanes y = filterFrame(engine, c, inputs[0][i], inputs[1][i]);
        // Double output gets no dither, but the states must still advance because the next frame's
        // guard reads them.
        advanceStates(engine);
        outputs[0][i] = y[0];
        outputs[1][i] = y[1];
    }
}

void processMonoPassingNonFinite(MonoEngine& engine, const ControlSet& controls, double sampleRate,
                                 const float* source, float* destination, uint32_t frames,
                                 uint32_t stride) {
    const BlockCoefficients c = computeBlockCoefficients(controls, sampleRate);
    for (uint32_t i = 0; i < frames; ++i) {
        // Source and destination share one index: with stride 2, frame 3 is at 6. Widening before
        // the multiplication keeps a large product from wrapping at 32 bits.
        const size_t at = size_t(i) * stride;
        double sample = guardPassingNonFinite(source[at], engine.noiseState);
        processCascade(c, engine.phases, engine.channel, sample);
        destination[at] = ditherOutputExtended(sample, engine.noiseState);
    }
}

::testing::AssertionResult sameWhereFiniteAndFiniteElsewhere(const std::vector<float>& actual,
                                                             const std::vector<float>& reference) {
    return compare(actual, reference);
}

::testing::AssertionResult sameWhereFiniteAndFiniteElsewhere(const std::vector<double>& actual,
                                                             const std::vector<double>& reference) {
    return compare(actual, reference);
}

size_t countNonFinite(const std::vector<float>& reference) {
    return nonFinite(reference);
}

size_t countNonFinite(const std::vector<double>& reference) {
    return nonFinite(reference);
}

} // namespace sorvel::test
