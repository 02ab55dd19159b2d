// NaN and infinity in the input: the guard replaces them like near-silence.
// Against the steps that let them into the cascade, every sample those steps
// give as finite keeps its bits, and the samples they give as NaN (for three
// holds after the bad input, which with the longest holds is over a minute)
// become finite.
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/support/passing_guard_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace sorvel {
namespace {

using test::countNonFinite;
using test::sameWhereFiniteAndFiniteElsewhere;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

int gNextDraw = 0;
int scriptedDraw() {
    const int draws[] = {41, 18467, 6334, 26500};
    return draws[gNextDraw++ % 4];
}

struct Burst {
    size_t start, length;
    double value;
    bool left, right;
};

struct Scenario {
    const char* name;
    double rate;
    ControlSet controls;
    size_t frames;
    std::vector<Burst> bursts;
    bool poisonedAtEnd; // the passing guard's output is still NaN at the last frame
};

ControlSet longHolds() {
    ControlSet controls = defaultControls();
    controls.value[kHighMidFreq] = 0.1f; // HMidF and LMidF low: crossover 2 holds 999999 samples
    controls.value[kLowMidFreq] = 0.1f;
    return controls;
}

std::vector<Scenario> scenarios() {
    return {
        {"default controls",
         44100.0,
         defaultControls(),
         20000,
         {{100, 1, kNaN, true, false},
          {900, 3, kInf, false, true},
          {5000, 1, -kInf, true, true},
          {12000, 40, kNaN, true, true},
          {19990, 10, kInf, true, true}},
         true},
        {"holds of 999999 samples at 48 kHz",
         48000.0,
         longHolds(),
         1000100,
         {{300, 1, kNaN, true, false},
          {40000, 5, kInf, false, true},
          {500000, 700, kNaN, true, true},
          {999950, 2, -kInf, true, false},
          {1000050, 1, kNaN, false, true}},
         true},
    };
}

// Tones and noise, with stretches of exact silence the guard also replaces.
std::vector<double> channelSignal(size_t frames, double phase, const Scenario& scenario,
                                  bool left) {
    std::vector<double> samples(frames);
    uint32_t noise = 12345u + uint32_t(phase * 1000.0);
    for (size_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const bool silent = i % 7000 < 50;
        samples[i] = silent ? 0.0
                            : 0.5 * std::sin(0.013 * double(i) + phase) +
                                  0.01 * (double(noise >> 8) / double(1 << 24) - 0.5);
    }
    for (const Burst& burst : scenario.bursts)
        if (left ? burst.left : burst.right)
            for (size_t i = burst.start; i < burst.start + burst.length && i < frames; ++i)
                samples[i] = burst.value;
    return samples;
}

// Blocks of changing length, as a host gives them.
template <typename Run> void inBlocks(size_t frames, Run run) {
    const size_t lengths[] = {4096, 1, 777, 65536, 32};
    size_t start = 0;
    for (size_t n = 0; start < frames; ++n) {
        const size_t length = std::min(lengths[n % 5], frames - start);
        run(start, length);
        start += length;
    }
}

template <typename Sample, typename Process>
std::vector<Sample> renderStereo(const Scenario& s, Process process) {
    const std::vector<double> left = channelSignal(s.frames, 0.0, s, true);
    const std::vector<double> right = channelSignal(s.frames, 1.0, s, false);
    std::vector<Sample> inL(left.begin(), left.end()), inR(right.begin(), right.end());
    std::vector<Sample> outL(s.frames), outR(s.frames);
    gNextDraw = 0;
    StereoEngine engine;
    resetStereoEngine(engine, scriptedDraw);
    inBlocks(s.frames, [&](size_t start, size_t length) {
        const Sample* in[2] = {inL.data() + start, inR.data() + start};
        Sample* out[2] = {outL.data() + start, outR.data() + start};
        process(engine, s.controls, s.rate, in, out, int32_t(length));
    });
    outL.insert(outL.end(), outR.begin(), outR.end());
    return outL;
}

// Two channels interleaved, one engine each, as the Audio Unit's kernels run.
template <typename Process> std::vector<float> renderMono(const Scenario& s, Process process) {
    std::vector<float> frames(2 * s.frames);
    for (int c = 0; c < 2; ++c) {
        const std::vector<double> channel = channelSignal(s.frames, double(c), s, c == 0);
        for (size_t i = 0; i < s.frames; ++i)
            frames[2 * i + size_t(c)] = float(channel[i]);
    }
    gNextDraw = 0;
    MonoEngine engines[2];
    for (MonoEngine& engine : engines)
        resetMonoEngine(engine, scriptedDraw);
    inBlocks(s.frames, [&](size_t start, size_t length) {
        for (size_t c = 0; c < 2; ++c) {
            float* at = frames.data() + 2 * start + c;
            process(engines[c], s.controls, s.rate, at, at, uint32_t(length), 2u);
        }
    });
    return frames;
}

template <typename Sample>
void expectMended(const std::vector<Sample>& mended, const std::vector<Sample>& reference,
                  const Scenario& s) {
    EXPECT_GT(countNonFinite(reference), 0u) << "the input must reach the unmended fault";
    if (s.poisonedAtEnd) {
        EXPECT_FALSE(std::isfinite(reference.back())) << "the bad input must still be held";
    }
    EXPECT_TRUE(sameWhereFiniteAndFiniteElsewhere(mended, reference));
}

TEST(NonFiniteInput, StereoSinglePrecision) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        expectMended(renderStereo<float>(s, processStereoSingle),
                     renderStereo<float>(s, test::processStereoSinglePassingNonFinite), s);
    }
}

TEST(NonFiniteInput, StereoDoublePrecision) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        expectMended(renderStereo<double>(s, processStereoDouble),
                     renderStereo<double>(s, test::processStereoDoublePassingNonFinite), s);
    }
}

TEST(NonFiniteInput, PerChannel) {
    for (const Scenario& s : scenarios()) {
        SCOPED_TRACE(s.name);
        expectMended(renderMono(s, processMono), renderMono(s, test::processMonoPassingNonFinite),
                     s);
    }
}

// Without non-finite input the reference is the engine itself: the two only
// ever differ where the reference is not finite.
TEST(NonFiniteInput, ReferenceMatchesTheEngineOnFiniteInput) {
    Scenario s = scenarios()[0];
    s.bursts.clear();
    EXPECT_EQ(renderStereo<float>(s, processStereoSingle),
              renderStereo<float>(s, test::processStereoSinglePassingNonFinite));
    EXPECT_EQ(renderMono(s, processMono), renderMono(s, test::processMonoPassingNonFinite));
}

} // namespace
} // namespace sorvel
