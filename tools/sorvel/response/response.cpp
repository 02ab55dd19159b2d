/*
 * Measures the equalizer's frequency response by running test sines through the built-in engines
 * and fitting a sine to what comes out. For each setting, measureCurves derives the controls and
 * has measureResponse take one point per frequency; each point builds its own input and runs it
 * through a newly reset engine, so no filter state carries over between points. On request, every
 * setting is followed by four more curves with a single band left audible. Engine resets share
 * rand() with the rest of the process and therefore take the turn from seedRandomness.
 */
#include "tools/sorvel/response/response.h"

#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "measurement/sine_response.h"
#include "product/parameters.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/render/control_names.h"
#include "tools/sorvel/render/seeding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sorvel::cli {
namespace {

// Also the length of the scratch buffers in runEngine, so no block may be longer than this.
constexpr int kBlock = 512;

// Feeds `input` through a fresh engine of `processor` in host-sized blocks and
// returns the left (or only) channel.
std::vector<double> runEngine(const ControlSet& controls, int sampleRate, EngineProcessor processor,
                              const std::vector<double>& input) {
    const size_t frames = input.size();
    std::vector<double> output(frames);
    // The same seed before every reset gives each run the same starting noise, so results can be
    // compared and repeated. The lock is released once the engine is reset, before the long
    // processing loop.
    auto seeding = seedRandomness(measurement::kMeasurementSeed);
    if (processor == EngineProcessor::Mono) {
        MonoEngine engine;
        resetMonoEngine(engine, std::rand);
        seeding.unlock();
        std::vector<float> buffer(kBlock);
        for (size_t start = 0; start < frames; start += kBlock) {
            const size_t n = std::min<size_t>(kBlock, frames - start);
            for (size_t i = 0; i < n; ++i)
                buffer[i] = float(input[start + i]);
            // The buffer holds one channel, so the step between samples is 1, and it is processed
            // in place.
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
    // Both stereo paths feed the same signal to left and right and keep only the left output. This
    // one stays in double from input to output.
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
    // Stereo32 and Automatic both arrive here, and the samples are narrowed to float on the way
    // in.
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

ResponsePoint measureOne(const ControlSet& controls, int sampleRate, EngineProcessor processor,
                         double frequency) {
    // The input is the settling time plus one second, and only that last second is fitted. With
    // 3000 settling frames at 44100 Hz, 47100 frames are run and the fit sees the final 44100.
    const size_t settle = measurement::settlingFrames(controls, sampleRate);
    // A whole number of hertz puts a whole number of cycles into the one-second window, such as
    // 1000 cycles at 1000 Hz.
    const auto f = int64_t(frequency);
    std::vector<double> input(settle + size_t(sampleRate));
    for (size_t n = 0; n < input.size(); ++n)
        input[n] = measurement::testSine(f, int64_t(n), sampleRate);
    const std::vector<double> output = runEngine(controls, sampleRate, processor, input);
    // The fit is told the frame its window starts at, so it can relate the phase to the sine as
    // generated from frame 0.
    const measurement::SineFit fit =
        measurement::fitTestSine(output.data() + settle, sampleRate, f, int64_t(settle));
    return {frequency, fit.levelDb, fit.phaseDegrees, fit.imagesDb};
}

// Indexed by band, in the same order as the gain controls that start at kHighGain; the two orders
// must stay in step or curves get the wrong label.
const char* const kBandNames[] = {"High", "HMid", "LMid", "Bass"};

} // namespace

// Points come back in the order of the frequencies given; an empty list gives an empty result.
std::vector<ResponsePoint> measureResponse(const ControlSet& controls, int sampleRate,
                                           EngineProcessor processor,
                                           const std::vector<double>& frequencies) {
    std::vector<ResponsePoint> points;
    for (const double f : frequencies)
        points.push_back(measureOne(controls, sampleRate, processor, f));
    return points;
}

// The curve of the full setting comes first, then its High, HMid, LMid and Bass curves if bands
// are requested, before the next setting starts.
std::vector<ResponseCurve> measureCurves(const ResponseRequest& request) {
    const std::vector<double> frequencies =
        measurement::testFrequencies(request.sampleRate, request.points);
    // One curve for the whole setting plus four for the bands: three settings with bands make 15
    // steps of progress.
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
        const float silent = measurement::silencingGainControl();
        for (int band = 0; band < 4; ++band) {
            // Each band starts from a new copy of the controls, so gains silenced for the previous
            // band are back. For band 2 the gains at offsets 0, 1 and 3 are silenced and LMid
            // keeps its own.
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
