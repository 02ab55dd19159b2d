// Every engine form this processor runs against the baseline: the same output
// bits (NaN payloads and signed zeros included) and the same state, for blocks
// of every length from 1 up, odd signals and extreme controls. The wide forms
// fill and drain a pipeline at every block edge, which is where they could go
// wrong.
#include "engine/engine_form.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/support/bit_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace sorvel {
namespace {

using test::bitsEqual;

int gNextDraw = 0;
int scriptedDraw() {
    const int draws[] = {41, 18467, 6334, 26500};
    return draws[gNextDraw++ % 4];
}

std::vector<EngineForm> widerFormsThatRun() {
    std::vector<EngineForm> forms;
    for (const EngineForm form : kEngineForms)
        if (form != EngineForm::kBaseline && engineFormRuns(form))
            forms.push_back(form);
    return forms;
}

// Music-like, then the inputs the guard and the cascade treat specially:
// exact zeros, subnormals, near-silence, the largest floats, NaN, infinities.
std::vector<float> oddSignal(size_t frames, double phase) {
    std::vector<float> s(frames);
    for (size_t i = 0; i < frames; ++i)
        s[i] = float(0.7 * std::sin(0.013 * double(i) + phase) + 0.2 * std::sin(2.1 * double(i)));
    const float specials[] = {0.0f,
                              -0.0f,
                              1e-45f,
                              -3e-39f,
                              1.1e-23f,
                              1.2e-23f,
                              3.4e38f,
                              -3.4e38f,
                              std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (size_t k = 0; k < std::size(specials); ++k)
        for (size_t at = 37 * k + 5; at < frames; at += 401)
            s[at] = specials[k];
    for (size_t at = frames / 2; at < frames / 2 + 40 && at < frames; ++at)
        s[at] = 0.0f; // a stretch of silence
    // A stretch just loud enough to pass the guard: with vanishing gains it
    // comes out below the smallest normal float.
    for (size_t at = frames / 4; at < frames / 4 + 200 && at < frames; ++at)
        s[at] = at % 2 == 0 ? 2e-23f : -2e-23f;
    return s;
}

// The float control that brings a band's gain closest to zero: its cube
// nearly cancels the lift of 2.
constexpr float kVanishingGain = -1.7599210739135742f;

struct Setting {
    const char* name;
    double rate;
    ControlSet controls;
};

ControlSet withValues(std::initializer_list<std::pair<int, float>> values) {
    ControlSet controls = defaultControls();
    for (const auto& [index, value] : values)
        controls.value[index] = value;
    return controls;
}

std::vector<Setting> settings() {
    return {
        {"defaults", 44100.0, defaultControls()},
        {"custom 96k", 96000.0,
         withValues({{kHighGain, 0.8f},
                     {kHighMidGain, 0.3f},
                     {kLowMidGain, 0.65f},
                     {kBassGain, 0.9f},
                     {kHighFreq, 0.2f},
                     {kHighMidFreq, 0.7f},
                     {kLowMidFreq, 0.4f},
                     {kBassFreq, 0.85f}})},
        {"short holds 8k", 8000.0,
         withValues(
             {{kHighFreq, 1.0f}, {kHighMidFreq, 1.0f}, {kLowMidFreq, 1.0f}, {kBassFreq, 1.0f}})},
        {"long holds, zero gains", 44100.0,
         withValues(
             {{kHighFreq, 0.0f}, {kBassFreq, 0.0f}, {kBassGain, 0.0f}, {kHighMidGain, 0.0f}})},
        {"out of range", 22050.0,
         withValues({{kHighGain, 1.7f}, {kLowMidFreq, -0.4f}, {kBassGain, -0.75f}})},
        // Huge finite controls make coefficients and samples overflow: NaN
        // and infinite points, the lanes that must take the full curve formula.
        {"overflowing controls", 44100.0,
         withValues({{kHighGain, 3e38f}, {kHighMidFreq, -1e30f}, {kBassGain, -2e20f}})},
        {"infinite points", 44100.0, withValues({{kHighGain, 3e38f}, {kHighMidFreq, 3e38f}})},
        {"infinite points, long low holds", 48000.0,
         withValues({{kHighGain, 3e38f}, {kHighMidFreq, 1e30f}, {kBassFreq, 0.0f}})},
        {"odd rate", 1.0, withValues({{kHighFreq, 0.9f}})},
        {"vanishing gains", 44100.0,
         withValues({{kHighGain, kVanishingGain},
                     {kHighMidGain, kVanishingGain},
                     {kLowMidGain, kVanishingGain},
                     {kBassGain, kVanishingGain}})},
    };
}

// Block lengths that exercise every fill and drain: 1, 2 and 3 (the
// pipeline's depth), then longer ones.
const size_t kBlockLengths[] = {1, 2, 3, 1, 4, 5, 1, 1, 7, 2, 64, 3, 130, 1, 513};

template <typename Process> void inBlocks(size_t frames, Process process) {
    size_t start = 0;
    for (size_t b = 0; start < frames; ++b) {
        const size_t count = std::min(kBlockLengths[b % std::size(kBlockLengths)], frames - start);
        process(start, count);
        start += count;
    }
}

void expectSameState(const StereoEngine& a, const StereoEngine& b) {
    EXPECT_EQ(std::memcmp(&a.channels, &b.channels, sizeof a.channels), 0);
    EXPECT_EQ(std::memcmp(&a.phases, &b.phases, sizeof a.phases), 0);
    EXPECT_EQ(a.noiseStateL, b.noiseStateL);
    EXPECT_EQ(a.noiseStateR, b.noiseStateR);
}

StereoEngine freshStereo(EngineForm form) {
    gNextDraw = 0;
    StereoEngine engine;
    resetStereoEngine(engine, scriptedDraw);
    engine.singleForm = form;
    engine.doubleForm = form;
    return engine;
}

MonoEngine freshMono(EngineForm form) {
    gNextDraw = 0;
    MonoEngine engine;
    resetMonoEngine(engine, scriptedDraw);
    engine.form = form;
    engine.pairForm = form;
    return engine;
}

constexpr size_t kFrames = 3000;

TEST(EngineForms, NamesRoundTripAndTheChosenFormRuns) {
    for (const EngineForm form : kEngineForms) {
        SCOPED_TRACE(engineFormName(form));
        EngineForm parsed = EngineForm::kBaseline;
        EXPECT_TRUE(engineFormByName(engineFormName(form), parsed));
        EXPECT_EQ(parsed, form);
    }
    EngineForm untouched = EngineForm::kAvx2;
    EXPECT_FALSE(engineFormByName("avx", untouched));
    EXPECT_FALSE(engineFormByName("avx2x", untouched));
    EXPECT_EQ(untouched, EngineForm::kAvx2);
    EXPECT_TRUE(engineFormRuns(EngineForm::kBaseline));
}

// Dispatch takes, per processor, the first form of its row in the choice
// table that runs here (or the form the test run forces), and resets hand
// each processor its own. Every row names every form once and ends with the
// baseline, which runs everywhere: no form can be unreachable or missing.
TEST(EngineForms, EachProcessorTakesTheFirstFormOfItsRowThatRunsHere) {
    StereoEngine stereo;
    resetStereoEngine(stereo, scriptedDraw);
    MonoEngine mono;
    resetMonoEngine(mono, scriptedDraw);
    const EngineForm taken[] = {stereo.singleForm, stereo.doubleForm, mono.form, mono.pairForm};
    const char* forced = std::getenv("SORVEL_ENGINE_FORM");
    for (const EngineProcessor processor : kEngineProcessors) {
        SCOPED_TRACE(engineProcessorName(processor));
        const auto& row = formOrder(processor).fastestFirst;
        for (const EngineForm form : kEngineForms)
            EXPECT_EQ(std::count(std::begin(row), std::end(row), form), 1) << engineFormName(form);
        EXPECT_EQ(row[std::size(row) - 1], EngineForm::kBaseline);
        EngineForm expected = *std::find_if(std::begin(row), std::end(row), engineFormRuns);
        if (forced != nullptr && *forced != '\0') {
            ASSERT_TRUE(engineFormByName(forced, expected));
        }
        EXPECT_EQ(chosenEngineForm(processor), expected);
        EXPECT_EQ(taken[int(processor)], expected);
    }
}

template <typename Sample> void compareStereo(EngineForm form, const Setting& setting) {
    const std::vector<float> l = oddSignal(kFrames, 0.0), r = oddSignal(kFrames, 1.3);
    const std::vector<Sample> inL(l.begin(), l.end()), inR(r.begin(), r.end());
    const auto process = [&](StereoEngine& engine, const Sample* const* in, Sample* const* out,
                             size_t count) {
        if constexpr (sizeof(Sample) == sizeof(float))
            processStereoSingle(engine, setting.controls, setting.rate, in, out, int32_t(count));
        else
            processStereoDouble(engine, setting.controls, setting.rate, in, out, int32_t(count));
    };

    StereoEngine reference = freshStereo(EngineForm::kBaseline);
    std::vector<Sample> refL(kFrames), refR(kFrames);
    const Sample* refIn[2] = {inL.data(), inR.data()};
    Sample* refOut[2] = {refL.data(), refR.data()};
    process(reference, refIn, refOut, kFrames);

    // In place, in blocks of many lengths.
    StereoEngine wide = freshStereo(form);
    std::vector<Sample> bufL = inL, bufR = inR;
    inBlocks(kFrames, [&](size_t start, size_t count) {
        const Sample* in[2] = {bufL.data() + start, bufR.data() + start};
        Sample* out[2] = {bufL.data() + start, bufR.data() + start};
        process(wide, in, out, count);
    });
    EXPECT_TRUE(bitsEqual(bufL, refL));
    EXPECT_TRUE(bitsEqual(bufR, refR));
    expectSameState(wide, reference);
}

// The setting that drives the output step's rare path (a float result of
// zero or below the normal range) must reach it, or the comparison below
// would not cover that path.
TEST(EngineForms, VanishingGainsReachTheSmallestFloats) {
    const std::vector<Setting> all = settings();
    const auto vanishing = std::find_if(all.begin(), all.end(), [](const Setting& setting) {
        return std::string(setting.name) == "vanishing gains";
    });
    ASSERT_NE(vanishing, all.end());
    const std::vector<float> in = oddSignal(kFrames, 0.0);
    std::vector<float> out(kFrames);
    StereoEngine engine = freshStereo(EngineForm::kBaseline);
    const float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    processStereoSingle(engine, vanishing->controls, vanishing->rate, inputs, outputs,
                        int32_t(kFrames));
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float sample) {
        return std::fabs(sample) < std::numeric_limits<float>::min();
    }));
}

// The plug-ins place their instances at 16-byte boundaries only: every form
// must run on an engine that lies at an odd multiple of 16 bytes.
TEST(EngineForms, StereoFormsRunOnEnginesAtSixteenByteBoundaries) {
    const std::vector<float> l = oddSignal(kFrames, 0.0), r = oddSignal(kFrames, 1.3);
    for (const EngineForm form : kEngineForms) {
        if (!engineFormRuns(form))
            continue;
        SCOPED_TRACE(engineFormName(form));
        std::vector<unsigned char> storage(sizeof(StereoEngine) + 64);
        const uintptr_t base = reinterpret_cast<uintptr_t>(storage.data());
        const uintptr_t at = ((base + 63) & ~uintptr_t(63)) + 16;
        StereoEngine& engine = *new (reinterpret_cast<void*>(at)) StereoEngine(freshStereo(form));
        StereoEngine reference = freshStereo(EngineForm::kBaseline);
        std::vector<float> outL(kFrames), outR(kFrames), refL(kFrames), refR(kFrames);
        const float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        float* refOut[2] = {refL.data(), refR.data()};
        processStereoSingle(engine, defaultControls(), 44100.0, in, out, int32_t(kFrames));
        processStereoSingle(reference, defaultControls(), 44100.0, in, refOut, int32_t(kFrames));
        EXPECT_TRUE(bitsEqual(outL, refL));
        EXPECT_TRUE(bitsEqual(outR, refR));
        engine.~StereoEngine();
    }
}

TEST(EngineForms, StereoFormsMatchTheBaselineInBlocksOfAnyLength) {
    const std::vector<EngineForm> forms = widerFormsThatRun();
    if (forms.empty())
        GTEST_SKIP() << "this processor runs only the baseline form";
    for (const EngineForm form : forms)
        for (const Setting& setting : settings()) {
            SCOPED_TRACE(std::string(engineFormName(form)) + ", " + setting.name);
            compareStereo<float>(form, setting);
            compareStereo<double>(form, setting);
        }
}

// Every host block length up to past a chunk's end, twice over so that the
// second block starts from the state the first leaves: chunks and their
// staggered sub-chunks end at every offset. Each processor in every form
// against the baseline run through in one block.
TEST(EngineForms, EveryBlockLengthUpTo513GivesTheBaselineBits) {
    constexpr size_t kLongest = 513;
    const std::vector<float> l = oddSignal(2 * kLongest, 0.3), r = oddSignal(2 * kLongest, 1.7);
    const std::vector<Setting> all = settings();
    for (const EngineForm form : kEngineForms) {
        if (!engineFormRuns(form))
            continue;
        // Defaults: holds of one sample in the high crossover; custom: none.
        for (const Setting& setting : {all[0], all[1]})
            for (size_t length = 1; length <= kLongest; ++length) {
                SCOPED_TRACE(std::string(engineFormName(form)) + ", " + setting.name + ", block " +
                             std::to_string(length));
                const size_t frames = 2 * length;
                StereoEngine reference = freshStereo(EngineForm::kBaseline),
                             wide = freshStereo(form);
                std::vector<float> refL(frames), refR(frames), outL(frames), outR(frames);
                const float* in[2] = {l.data(), r.data()};
                float* refOut[2] = {refL.data(), refR.data()};
                processStereoSingle(reference, setting.controls, setting.rate, in, refOut,
                                    int32_t(frames));
                for (size_t start = 0; start < frames; start += length) {
                    const float* blockIn[2] = {l.data() + start, r.data() + start};
                    float* blockOut[2] = {outL.data() + start, outR.data() + start};
                    processStereoSingle(wide, setting.controls, setting.rate, blockIn, blockOut,
                                        int32_t(length));
                }
                ASSERT_TRUE(bitsEqual(outL, refL));
                ASSERT_TRUE(bitsEqual(outR, refR));
                expectSameState(wide, reference);

                MonoEngine alone[2] = {freshMono(EngineForm::kBaseline),
                                       freshMono(EngineForm::kBaseline)};
                MonoEngine paired[2] = {freshMono(form), freshMono(form)};
                std::vector<float> pairOut(2 * frames), aloneOut(2 * frames);
                processMono(alone[0], setting.controls, setting.rate, l.data(), aloneOut.data(),
                            uint32_t(frames), 1);
                processMono(alone[1], setting.controls, setting.rate, r.data(),
                            aloneOut.data() + frames, uint32_t(frames), 1);
                ChunkScratch scratch;
                for (size_t start = 0; start < frames; start += length)
                    processMonoPair(paired[0], paired[1], scratch, setting.controls, setting.rate,
                                    l.data() + start, pairOut.data() + start, r.data() + start,
                                    pairOut.data() + frames + start, uint32_t(length), 1);
                ASSERT_TRUE(bitsEqual(pairOut, aloneOut));
                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ(std::memcmp(&paired[ch].channel, &alone[ch].channel,
                                          sizeof alone[ch].channel),
                              0);
            }
    }
}

// Two channels of one unit in one pass: each must get exactly what it gets
// alone, interleaved in place, in blocks of many lengths; channels whose
// phases differ are run one by one.
TEST(EngineForms, ChannelPairsMatchEachChannelAlone) {
    for (const EngineForm form : kEngineForms) {
        if (!engineFormRuns(form))
            continue;
        for (const Setting& setting : settings()) {
            SCOPED_TRACE(std::string(engineFormName(form)) + ", " + setting.name);
            const std::vector<float> a = oddSignal(kFrames, 0.0), b = oddSignal(kFrames, 2.1);
            std::vector<float> interleaved(2 * kFrames), reference(2 * kFrames);
            for (size_t i = 0; i < kFrames; ++i) {
                interleaved[2 * i] = reference[2 * i] = a[i];
                interleaved[2 * i + 1] = reference[2 * i + 1] = b[i];
            }
            MonoEngine alone[2] = {freshMono(form), freshMono(form)};
            MonoEngine paired[2] = {freshMono(form), freshMono(form)};
            ChunkScratch scratch;
            inBlocks(kFrames, [&](size_t start, size_t count) {
                float* at = reference.data() + 2 * start;
                for (int ch = 0; ch < 2; ++ch)
                    processMono(alone[ch], setting.controls, setting.rate, at + ch, at + ch,
                                uint32_t(count), 2);
                float* pair = interleaved.data() + 2 * start;
                processMonoPair(paired[0], paired[1], scratch, setting.controls, setting.rate, pair,
                                pair, pair + 1, pair + 1, uint32_t(count), 2);
            });
            EXPECT_TRUE(bitsEqual(interleaved, reference));
            for (int ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(
                    std::memcmp(&paired[ch].channel, &alone[ch].channel, sizeof alone[ch].channel),
                    0);
                EXPECT_EQ(
                    std::memcmp(&paired[ch].phases, &alone[ch].phases, sizeof alone[ch].phases), 0);
                EXPECT_EQ(paired[ch].noiseState, alone[ch].noiseState);
            }
        }
    }
    // Phases that differ: the second channel ran one block more.
    const EngineForm pairForm = chosenEngineForm(EngineProcessor::kChannelPair);
    MonoEngine ahead = freshMono(pairForm), behind = freshMono(pairForm);
    MonoEngine aheadAlone = ahead, behindAlone = behind;
    float warm[3] = {0.1f, 0.2f, 0.3f};
    processMono(ahead, defaultControls(), 44100.0, warm, warm, 3, 1);
    processMono(aheadAlone, defaultControls(), 44100.0, warm, warm, 3, 1);
    const std::vector<float> a = oddSignal(500, 0.0), b = oddSignal(500, 1.0);
    std::vector<float> outA(500), outB(500), refA(500), refB(500);
    ChunkScratch scratch;
    processMonoPair(ahead, behind, scratch, defaultControls(), 44100.0, a.data(), outA.data(),
                    b.data(), outB.data(), 500, 1);
    processMono(aheadAlone, defaultControls(), 44100.0, a.data(), refA.data(), 500, 1);
    processMono(behindAlone, defaultControls(), 44100.0, b.data(), refB.data(), 500, 1);
    EXPECT_TRUE(bitsEqual(outA, refA));
    EXPECT_TRUE(bitsEqual(outB, refB));
}

TEST(EngineForms, PerChannelFormsMatchTheBaselineInBlocksOfAnyLength) {
    const std::vector<EngineForm> forms = widerFormsThatRun();
    if (forms.empty())
        GTEST_SKIP() << "this processor runs only the baseline form";
    // Two interleaved channels, each its own engine: the stride must hold.
    const std::vector<float> a = oddSignal(kFrames, 0.4), b = oddSignal(kFrames, 2.0);
    std::vector<float> interleaved(2 * kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        interleaved[2 * i] = a[i];
        interleaved[2 * i + 1] = b[i];
    }
    for (const EngineForm form : forms)
        for (const Setting& setting : settings()) {
            SCOPED_TRACE(std::string(engineFormName(form)) + ", " + setting.name);
            MonoEngine reference[2] = {freshMono(EngineForm::kBaseline),
                                       freshMono(EngineForm::kBaseline)};
            MonoEngine wide[2] = {freshMono(form), freshMono(form)};
            std::vector<float> expected(2 * kFrames), buffer = interleaved;
            for (size_t ch = 0; ch < 2; ++ch)
                processMono(reference[ch], setting.controls, setting.rate, interleaved.data() + ch,
                            expected.data() + ch, uint32_t(kFrames), 2);
            inBlocks(kFrames, [&](size_t start, size_t count) {
                for (size_t ch = 0; ch < 2; ++ch) {
                    float* at = buffer.data() + 2 * start + ch;
                    processMono(wide[ch], setting.controls, setting.rate, at, at, uint32_t(count),
                                2);
                }
            });
            EXPECT_TRUE(bitsEqual(buffer, expected));
            for (size_t ch = 0; ch < 2; ++ch) {
                EXPECT_EQ(
                    std::memcmp(&wide[ch].channel, &reference[ch].channel, sizeof wide[ch].channel),
                    0);
                EXPECT_EQ(
                    std::memcmp(&wide[ch].phases, &reference[ch].phases, sizeof wide[ch].phases),
                    0);
                EXPECT_EQ(wide[ch].noiseState, reference[ch].noiseState);
            }
        }
}

} // namespace
} // namespace sorvel
