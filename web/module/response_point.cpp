/*
 * Drives a short-lived engine through the module's C interface and reduces its output to three
 * numbers. sorvel_response_point checks its arguments, then creates, seeds and sets up the engine
 * before runSine feeds it the test sine. Output from the settling time is dropped; the rest fills
 * the window vector, which goes to fitTestSine once the engine is destroyed.
 */
#include "web/module/response_point.h"

#include "measurement/sine_response.h"
#include "product/parameters.h"
#include "web/module/sorvel_module.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kBlock = 512; // the tool's block size for measurements

// The left (or only) channel of the whole sine, from `settle` on, as the
// form turns it out: the same input in both channels, the same blocks.
template <typename Sample>
void runSine(SorvelInstance* engine, int64_t frequency, int32_t sampleRate, size_t settle,
             std::vector<double>& window) {
    Sample left[kBlock], right[kBlock];
    const size_t total = settle + window.size();
    // The last block may be short: with settle 1000 at 44100 Hz, total is 45100, so 88 blocks of
    // 512 are followed by one of 44.
    for (size_t start = 0; start < total; start += kBlock) {
        const size_t n = std::min<size_t>(kBlock, total - start);
        // Counting from the start of the run keeps the sine continuous across block edges.
        for (size_t i = 0; i < n; ++i)
            left[i] = right[i] =
                Sample(sorvel::measurement::testSine(frequency, int64_t(start + i), sampleRate));
        Sample* buffers[2] = {left, right};
        if constexpr (sizeof(Sample) == sizeof(float))
            sorvel_process_f32(engine, buffers, buffers, int32_t(n));
        else
            sorvel_process_f64(engine, buffers, buffers, int32_t(n));
        // Settling can end inside a block: with settle 1000, the second block starts at 512 and
        // its sample 488 becomes window[0].
        for (size_t i = 0; i < n; ++i)
            if (start + i >= settle)
                window[start + i - settle] = left[i];
    }
}

} // namespace

extern "C" {

int32_t sorvel_test_frequencies(int32_t sampleRate, int32_t count, double* frequencies) {
    const std::vector<double> chosen = sorvel::measurement::testFrequencies(sampleRate, count);
    std::copy(chosen.begin(), chosen.end(), frequencies);
    return int32_t(chosen.size());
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
    // Creation has already reset the engine from the default sequence; seeding restarts the
    // sequence and resets again.
    sorvel_seed(engine, sorvel::measurement::kMeasurementSeed);
    for (int32_t i = 0; i < sorvel::kNumParameters; ++i)
        sorvel_set_control(engine, i, set.value[i]);

    // The window is one second, so a whole number of hertz is a whole number
    // of periods and the correlation sees no leakage.
    const auto f = int64_t(frequency);
    const size_t settle = sorvel::measurement::settlingFrames(set, sampleRate);
    std::vector<double> window(static_cast<size_t>(sampleRate));
    if (form == kSorvelStereo64)
        runSine<double>(engine, f, sampleRate, settle, window);
    else
        runSine<float>(engine, f, sampleRate, settle, window);
    sorvel_destroy(engine);

    // window[0] is frame number settle of the run, so the fit is given that offset to relate its
    // phase to the input sine.
    const sorvel::measurement::SineFit fit =
        sorvel::measurement::fitTestSine(window.data(), sampleRate, f, int64_t(settle));
    result[0] = fit.levelDb;
    result[1] = fit.phaseDegrees;
    result[2] = fit.imagesDb;
    return 1;
}

float sorvel_silencing_gain() {
    return sorvel::measurement::silencingGainControl();
}
}
