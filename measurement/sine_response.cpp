/*
 * Supplies the test frequencies, settling time, input sine and analysis for measuring a response
 * one frequency at a time. testSine and fitTestSine both take their phase from angleAt, so the
 * fitted phase is relative to the input as long as both count frames from the same origin.
 */
#include "measurement/sine_response.h"

#include "engine/coefficients.h"
#include "product/parameters.h"

#include <algorithm>
#include <cmath>

namespace sorvel::measurement {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kLowestFrequency = 10.0;

double angleAt(int64_t frequency, int64_t n, int32_t sampleRate) {
    // Whole cycles drop out before any rounding: 1000 Hz at 44100, frame 44100001, leaves 1000,
    // the same angle as frame 1.
    const int64_t cycle = (frequency * n) % sampleRate;
    return kTwoPi * double(cycle) / double(sampleRate);
}

} // namespace

std::vector<double> testFrequencies(int32_t sampleRate, int32_t count) {
    const double top = std::floor(sampleRate * 0.5 * 0.99);
    std::vector<double> frequencies;
    for (int32_t i = 0; i < count; ++i) {
        // Needs a count of at least 2, as the exponent divides by count - 1. Close steps at the
        // low end can round to the same hertz and are dropped, so the list may be shorter than
        // `count`.
        const double f = std::round(kLowestFrequency *
                                    std::pow(top / kLowestFrequency, double(i) / (count - 1)));
        if (frequencies.empty() || f > frequencies.back())
            frequencies.push_back(f);
    }
    return frequencies;
}

size_t settlingFrames(const ControlSet& controls, int32_t sampleRate) {
    // The rate as a plug-in host hands it over: a 32-bit float.
    const BlockCoefficients c = computeBlockCoefficients(controls, double(float(sampleRate)));
    const int32_t longest = *std::max_element(c.holdLength, c.holdLength + kNumCrossovers);
    // Sixteen of the longest holds, kept between a quarter second and four seconds: at 44100, a
    // hold of 100 frames gives 1600, raised to 11025, while 2000 gives 32000 and stands.
    return std::clamp<size_t>(size_t(longest) * 16, size_t(sampleRate / 4), size_t(sampleRate) * 4);
}

double testSine(int64_t frequency, int64_t n, int32_t sampleRate) {
    return kTestAmplitude * std::sin(angleAt(frequency, n, sampleRate));
}

SineFit fitTestSine(const double* window, int32_t sampleRate, int64_t frequency,
                    int64_t firstFrame) {
    const auto count = size_t(sampleRate);
    double inPhase = 0.0, quadrature = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double angle = angleAt(frequency, firstFrame + int64_t(k), sampleRate);
        inPhase += window[k] * std::sin(angle);
        quadrature += window[k] * std::cos(angle);
    }
    // Over whole periods sin² and cos² each sum to count / 2, hence the factor 2 / count. With a =
    // 0 and b = 0.5 the result is 0 dB at +90 degrees.
    const double a = 2.0 * inPhase / double(count);
    const double b = 2.0 * quadrature / double(count);
    double residual = 0.0;
    for (size_t k = 0; k < count; ++k) {
        const double angle = angleAt(frequency, firstFrame + int64_t(k), sampleRate);
        const double rest = window[k] - (a * std::sin(angle) + b * std::cos(angle));
        residual += rest * rest;
    }
    // The residual is taken as mean power against the sine's 0.125; the 1e-30 floor keeps its
    // logarithm finite when the fit leaves nothing.
    const double sinePower = kTestAmplitude * kTestAmplitude / 2.0;
    return {20.0 * std::log10(std::hypot(a, b) / kTestAmplitude),
            std::atan2(b, a) * 180.0 / 3.14159265358979323846,
            10.0 * std::log10(std::max(residual / double(count), 1e-30) / sinePower)};
}

float silencingGainControl() {
    // gain = ((X + 0.5)^3 + 2) * 0.3333333 is zero near X = cbrt(-2) - 0.5;
    // search the floats around it for the smallest gain the formula gives.
    float best = float(std::cbrt(-2.0) - 0.5);
    double bestGain = 1.0;
    float candidate = best;
    // Steps 64 floats towards zero first, so the 128 candidates below run from 64 above the
    // estimate to 63 beneath it.
    for (int step = 0; step < 64; ++step)
        candidate = std::nextafter(candidate, 0.0f);
    for (int step = 0; step < 128; ++step, candidate = std::nextafter(candidate, -2.0f)) {
        ControlSet controls = defaultControls();
        controls.value[kHighGain] = candidate;
        const double gain = std::fabs(computeBlockCoefficients(controls, 44100.0).gainHigh);
        // Strictly smaller, so among equal gains the first candidate tried, the one nearest zero,
        // is kept.
        if (gain < bestGain)
            best = candidate, bestGain = gain;
    }
    return best;
}

} // namespace sorvel::measurement
