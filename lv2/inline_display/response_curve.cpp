#include "lv2/inline_display/response_curve.h"

#include "engine/stereo_engine.h"

#include <cmath>
#include <memory>

namespace sorvel::lv2 {
namespace {

constexpr double kLowest = 20.0;
constexpr double kHighest = 20000.0;
constexpr double kHighestPerRate = 0.45; // stay clear of Nyquist
constexpr double kAmplitude = 0.5;
constexpr int kBlock = 512;
constexpr double kTwoPi = 6.283185307179586;

// Any fixed seed but 0 (which seeding draws again, forever) does: the noise
// sits 150 dB below the sines.
int fixedSeed() {
    return 0x5eed;
}

// A window of whole periods for every test frequency: frequencies are whole
// multiples of rate / window, so nothing of one period leaks into the level.
int windowFor(double sampleRate) {
    int window = 4096;
    while (double(window) < sampleRate / kLowest * 2.0)
        window *= 2;
    return window;
}

struct Tone {
    double step; // phase per sample
    double cosSum = 0.0, sinSum = 0.0;
};

// Runs two tones, one per channel, through a fresh engine: half a window to
// settle (the crossovers lag by a few holds), then one window measured.
void measurePair(const ControlSet& controls, double sampleRate, int window, Tone (&tones)[2]) {
    auto engine = std::make_unique<StereoEngine>();
    resetStereoEngine(*engine, &fixedSeed);
    double in[2][kBlock], out[2][kBlock];
    const double* inputs[2] = {in[0], in[1]};
    double* outputs[2] = {out[0], out[1]};
    const int settle = window / 2;
    for (int start = 0; start < settle + window; start += kBlock) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
                in[c][i] = kAmplitude * std::sin(tones[c].step * double(start + i));
        processStereoDouble(*engine, controls, sampleRate, inputs, outputs, kBlock);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i) {
                const int n = start + i;
                if (n < settle || n >= settle + window)
                    continue;
                tones[c].cosSum += out[c][i] * std::cos(tones[c].step * double(n));
                tones[c].sinSum += out[c][i] * std::sin(tones[c].step * double(n));
            }
    }
}

double levelDbOf(const Tone& tone, int window) {
    const double amplitude =
        2.0 * std::sqrt(tone.cosSum * tone.cosSum + tone.sinSum * tone.sinSum) / double(window);
    return 20.0 * std::log10(amplitude / kAmplitude + 1e-30);
}

} // namespace

ResponseCurve measureResponseCurve(const ControlSet& controls, double sampleRate) {
    const int window = windowFor(sampleRate);
    const double highest = std::fmin(kHighest, kHighestPerRate * sampleRate);
    ResponseCurve curve{};
    long previousPeriods = 0;
    for (int i = 0; i < kCurvePoints; ++i) {
        const double wanted = kLowest * std::pow(highest / kLowest, double(i) / (kCurvePoints - 1));
        long periods = std::lround(wanted * double(window) / sampleRate);
        periods = periods > previousPeriods ? periods : previousPeriods + 1;
        previousPeriods = periods;
        curve.frequency[i] = double(periods) * sampleRate / double(window);
    }
    for (int i = 0; i < kCurvePoints; i += 2) {
        Tone tones[2];
        for (int c = 0; c < 2; ++c) {
            const int point = i + c < kCurvePoints ? i + c : i;
            tones[c].step = kTwoPi * curve.frequency[point] / sampleRate;
        }
        measurePair(controls, sampleRate, window, tones);
        curve.levelDb[i] = levelDbOf(tones[0], window);
        if (i + 1 < kCurvePoints)
            curve.levelDb[i + 1] = levelDbOf(tones[1], window);
    }
    return curve;
}

} // namespace sorvel::lv2
