#include "tools/sorvel/response/response.h"

#include "engine/coefficients.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/render/control_names.h"
#include "tools/sorvel/render/seeding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sorvel::cli {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kTestAmplitude = 0.5;
constexpr int kBlock = 512;
constexpr double kLowestFrequency = 10.0;

// Feeds `input` through a fresh engine of `processor` in host-sized blocks and
// returns the left (or only) channel.
std::vector<double> runEngine(const ControlSet& controls, int sampleRate, EngineProcessor processor,
                              const std::vector<double>& input) {
    const size_t frames = input.size();
    std::vector<double> output(frames);
    // A fixed seed: the noise is part of what is measured, and should not vary per run.
    auto seeding = seedRandomness(1u);
    if (processor == EngineProcessor::Mono) {
        MonoEngine engine;
        resetMonoEngine(engine, std::rand);
        seeding.unlock();
        std::vector<float> buffer(kBlock);
        for (size_t start = 0; start < frames; start += kBlock) {
            const size_t n = std::min<size_t>(kBlock, frames - start);
            for (size_t i = 0; i < n; ++i)
                buffer[i] = float(input[start + i]);
            processMono(engine, controls, double(sampleRate), buffer.data(), buffer.data(),
                        uint32_t(n), 1);
            for (size_t i = 0; i < n; ++i)
                output[start + i] = buffer[i];
        }
        return output;
    }
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    seeding.unlock();
    // As a VST host hands the rate over: a 32-bit float.
    const double rate = double(float(sampleRate));
    if (processor == EngineProcessor::Stereo64) {
        std::vector<double> left(kBlock), right(kBlock);
        for (size_t start = 0; start < frames; start += kBlock) {
            const size_t n = std::min<size_t>(kBlock, frames - start);
            std::copy_n(input.begin() + long(start), n, left.begin());
            std::copy_n(input.begin() + long(start), n, right.begin());
            const double* in[2] = {left.data(), right.data()};
            double* out[2] = {left.data(), right.data()};
            processStereoDouble(engine, controls, rate, in, out, int32_t(n));
            std::copy_n(left.begin(), n, output.begin() + long(start));
        }
        return output;
    }
    std::vector<float> left(kBlock), right(kBlock);
    for (size_t start = 0; start < frames; start += kBlock) {
        const size_t n = std::min<size_t>(kBlock, frames - start);
        for (size_t i = 0; i < n; ++i)
            left[i] = right[i] = float(input[start + i]);
        const float* in[2] = {left.data(), right.data()};
        float* out[2] = {left.data(), right.data()};
        processStereoSingle(engine, controls, rate, in, out, int32_t(n));
        for (size_t i = 0; i < n; ++i)
            output[start + i] = left[i];
    }
    return output;
}

// Long enough for every crossover to have filled its points many times over.
size_t settlingFrames(const ControlSet& controls, int sampleRate) {
    const BlockCoefficients c = computeBlockCoefficients(controls, double(float(sampleRate)));
    const int32_t longest = *std::max_element(c.holdLength, c.holdLength + kNumCrossovers);
    return std::clamp<size_t>(size_t(longest) * 16, size_t(sampleRate / 4), size_t(sampleRate) * 4);
}

ResponsePoint measureOne(const ControlSet& controls, int sampleRate, EngineProcessor processor,
                         double frequency) {
    // The window is one second, so a whole number of hertz is a whole number
    // of periods and the correlation sees no leakage.
    const auto window = size_t(sampleRate);
    const size_t settle = settlingFrames(controls, sampleRate);
    const auto f = int64_t(frequency);
    std::vector<double> input(settle + window);
    for (size_t n = 0; n < input.size(); ++n) {
        const int64_t cycle = (f * int64_t(n)) % sampleRate; // exact phase, no drift
        input[n] = kTestAmplitude * std::sin(kTwoPi * double(cycle) / double(sampleRate));
    }
    const std::vector<double> output = runEngine(controls, sampleRate, processor, input);
    double inPhase = 0.0, quadrature = 0.0;
    for (size_t n = settle; n < input.size(); ++n) {
        const double angle = kTwoPi * double((f * int64_t(n)) % sampleRate) / double(sampleRate);
        inPhase += output[n] * std::sin(angle);
        quadrature += output[n] * std::cos(angle);
    }
    const double a = 2.0 * inPhase / double(window);
    const double b = 2.0 * quadrature / double(window);
    double residual = 0.0;
    for (size_t n = settle; n < input.size(); ++n) {
        const double angle = kTwoPi * double((f * int64_t(n)) % sampleRate) / double(sampleRate);
        const double rest = output[n] - (a * std::sin(angle) + b * std::cos(angle));
        residual += rest * rest;
    }
    const double sinePower = kTestAmplitude * kTestAmplitude / 2.0;
    ResponsePoint point;
    point.frequency = frequency;
    point.levelDb = 20.0 * std::log10(std::hypot(a, b) / kTestAmplitude);
    point.phaseDegrees = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
    point.imagesDb = 10.0 * std::log10(std::max(residual / double(window), 1e-30) / sinePower);
    return point;
}

const char* const kBandNames[] = {"High", "HMid", "LMid", "Bass"};

} // namespace

std::vector<double> testFrequencies(int sampleRate, int count) {
    const double top = std::floor(sampleRate * 0.5 * 0.99);
    std::vector<double> frequencies;
    for (int i = 0; i < count; ++i) {
        const double f = std::round(kLowestFrequency *
                                    std::pow(top / kLowestFrequency, double(i) / (count - 1)));
        if (frequencies.empty() || f > frequencies.back())
            frequencies.push_back(f);
    }
    return frequencies;
}

std::vector<ResponsePoint> measureResponse(const ControlSet& controls, int sampleRate,
                                           EngineProcessor processor,
                                           const std::vector<double>& frequencies) {
    std::vector<ResponsePoint> points;
    for (const double f : frequencies)
        points.push_back(measureOne(controls, sampleRate, processor, f));
    return points;
}

float silencingGainControl() {
    // gain = ((X + 0.5)^3 + 2) * 0.3333333 is zero near X = cbrt(-2) - 0.5;
    // search the floats around it for the smallest gain the formula gives.
    float best = float(std::cbrt(-2.0) - 0.5);
    double bestGain = 1.0;
    float candidate = best;
    for (int step = 0; step < 64; ++step)
        candidate = std::nextafter(candidate, 0.0f);
    for (int step = 0; step < 128; ++step, candidate = std::nextafter(candidate, -2.0f)) {
        ControlSet controls = defaultControls();
        controls.value[kHighGain] = candidate;
        const double gain = std::fabs(computeBlockCoefficients(controls, 44100.0).gainHigh);
        if (gain < bestGain)
            best = candidate, bestGain = gain;
    }
    return best;
}

std::vector<ResponseCurve> measureCurves(const ResponseRequest& request) {
    const std::vector<double> frequencies = testFrequencies(request.sampleRate, request.points);
    const size_t perSetting = request.bands ? 5 : 1;
    Progress progress("response", int64_t(request.curves.size() * perSetting));
    std::vector<ResponseCurve> curves;
    for (const CurveSetting& setting : request.curves) {
        const ControlSet controls = controlsFromSettings(setting.settings);
        curves.push_back(
            {setting.label, "all", controls,
             measureResponse(controls, request.sampleRate, request.processor, frequencies)});
        progress.update(int64_t(curves.size()));
        if (!request.bands)
            continue;
        const float silent = silencingGainControl();
        for (int band = 0; band < 4; ++band) {
            ControlSet solo = controls;
            for (int other = 0; other < 4; ++other)
                if (other != band)
                    solo.value[kHighGain + other] = silent;
            curves.push_back(
                {setting.label, kBandNames[band], solo,
                 measureResponse(solo, request.sampleRate, request.processor, frequencies)});
            progress.update(int64_t(curves.size()));
        }
    }
    return curves;
}

} // namespace sorvel::cli
