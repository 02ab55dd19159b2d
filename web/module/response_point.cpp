#include "web/module/response_point.h"

#include "engine/coefficients.h"
#include "product/parameters.h"
#include "web/module/sorvel_module.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kTestAmplitude = 0.5;
constexpr int32_t kBlock = 512; // the tool's block size for measurements
constexpr double kLowestFrequency = 10.0;
constexpr uint32_t kMeasurementSeed = 1;

double testSine(int64_t frequency, size_t n, int32_t sampleRate) {
    const int64_t cycle = (frequency * int64_t(n)) % sampleRate; // exact phase, no drift
    return std::sin(kTwoPi * double(cycle) / double(sampleRate));
}

// Long enough for every crossover to have filled its points many times over.
size_t settlingFrames(const sorvel::ControlSet& controls, int32_t sampleRate) {
    const sorvel::BlockCoefficients c =
        sorvel::computeBlockCoefficients(controls, double(float(sampleRate)));
    const int32_t longest = *std::max_element(c.holdLength, c.holdLength + sorvel::kNumCrossovers);
    return std::clamp<size_t>(size_t(longest) * 16, size_t(sampleRate / 4), size_t(sampleRate) * 4);
}

// The left (or only) channel of the whole sine, from `settle` on, as the
// form turns it out: the same input in both channels, the same blocks.
template <typename Sample>
void runSine(SorvelInstance* engine, int64_t frequency, int32_t sampleRate, size_t settle,
             std::vector<double>& window) {
    Sample left[kBlock], right[kBlock];
    const size_t total = settle + window.size();
    for (size_t start = 0; start < total; start += kBlock) {
        const size_t n = std::min<size_t>(kBlock, total - start);
        for (size_t i = 0; i < n; ++i)
            left[i] = right[i] =
                Sample(kTestAmplitude * testSine(frequency, start + i, sampleRate));
        Sample* buffers[2] = {left, right};
        if constexpr (sizeof(Sample) == sizeof(float))
            sorvel_process_f32(engine, buffers, buffers, int32_t(n));
        else
            sorvel_process_f64(engine, buffers, buffers, int32_t(n));
        for (size_t i = 0; i < n; ++i)
            if (start + i >= settle)
                window[start + i - settle] = left[i];
    }
}

} // namespace

extern "C" {

int32_t sorvel_test_frequencies(int32_t sampleRate, int32_t count, double* frequencies) {
    const double top = std::floor(sampleRate * 0.5 * 0.99);
    int32_t kept = 0;
    for (int32_t i = 0; i < count; ++i) {
        const double f = std::round(kLowestFrequency *
                                    std::pow(top / kLowestFrequency, double(i) / (count - 1)));
        if (kept == 0 || f > frequencies[kept - 1])
            frequencies[kept++] = f;
    }
    return kept;
}

int32_t sorvel_response_point(const float* controls, int32_t sampleRate, int32_t form,
                              double frequency, double* result) {
    if (sampleRate <= 0 || form < kSorvelStereo32 || form > kSorvelMono)
        return 0;
    sorvel::ControlSet set;
    for (int32_t i = 0; i < sorvel::kNumParameters; ++i) {
        if (!sorvel::isFiniteControl(controls[i]))
            return 0;
        set.value[i] = controls[i];
    }
    SorvelInstance* engine = sorvel_create(double(sampleRate), form, form == kSorvelMono ? 1 : 2);
    if (engine == nullptr)
        return 0;
    // A fixed seed: the noise is part of what is measured, and should not vary per run.
    sorvel_seed(engine, kMeasurementSeed);
    for (int32_t i = 0; i < sorvel::kNumParameters; ++i)
        sorvel_set_control(engine, i, set.value[i]);

    // The window is one second, so a whole number of hertz is a whole number
    // of periods and the correlation sees no leakage.
    const auto f = int64_t(frequency);
    const size_t settle = settlingFrames(set, sampleRate);
    std::vector<double> window(static_cast<size_t>(sampleRate));
    if (form == kSorvelStereo64)
        runSine<double>(engine, f, sampleRate, settle, window);
    else
        runSine<float>(engine, f, sampleRate, settle, window);
    sorvel_destroy(engine);

    double inPhase = 0.0, quadrature = 0.0;
    for (size_t k = 0; k < window.size(); ++k) {
        const int64_t cycle = (f * int64_t(settle + k)) % sampleRate;
        const double angle = kTwoPi * double(cycle) / double(sampleRate);
        inPhase += window[k] * std::sin(angle);
        quadrature += window[k] * std::cos(angle);
    }
    const double a = 2.0 * inPhase / double(window.size());
    const double b = 2.0 * quadrature / double(window.size());
    double residual = 0.0;
    for (size_t k = 0; k < window.size(); ++k) {
        const int64_t cycle = (f * int64_t(settle + k)) % sampleRate;
        const double angle = kTwoPi * double(cycle) / double(sampleRate);
        const double rest = window[k] - (a * std::sin(angle) + b * std::cos(angle));
        residual += rest * rest;
    }
    const double sinePower = kTestAmplitude * kTestAmplitude / 2.0;
    result[0] = 20.0 * std::log10(std::hypot(a, b) / kTestAmplitude);
    result[1] = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
    result[2] = 10.0 * std::log10(std::max(residual / double(window.size()), 1e-30) / sinePower);
    return 1;
}

float sorvel_silencing_gain() {
    // gain = ((X + 0.5)^3 + 2) * 0.3333333 is zero near X = cbrt(-2) - 0.5;
    // search the floats around it for the smallest gain the formula gives.
    float best = float(std::cbrt(-2.0) - 0.5);
    double bestGain = 1.0;
    float candidate = best;
    for (int step = 0; step < 64; ++step)
        candidate = std::nextafter(candidate, 0.0f);
    for (int step = 0; step < 128; ++step, candidate = std::nextafter(candidate, -2.0f)) {
        sorvel::ControlSet controls = sorvel::defaultControls();
        controls.value[sorvel::kHighGain] = candidate;
        const double gain = std::fabs(sorvel::computeBlockCoefficients(controls, 44100.0).gainHigh);
        if (gain < bestGain)
            best = candidate, bestGain = gain;
    }
    return best;
}
}
