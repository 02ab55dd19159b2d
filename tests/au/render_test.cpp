// Audio through the unit, compared bit for bit with the engine's
// per-channel processor run on the same input with the same seeds.
#include "product/parameters.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Seeds std::rand just before a unit initializes, and again before the reference engines are
// reset. Both sides draw their starting numbers from std::rand in channel order, so the same seed
// gives channel c of the unit and engine c of the reference the same noise. Without the second
// seeding the reference would draw later numbers and no bitwise comparison could hold.
constexpr unsigned kSeed = 777;

// Copies the frames from start up to, but not including, start + frames. The range must lie within
// each channel, since nothing here checks it.
Channels slice(const Channels& signal, size_t start, size_t frames) {
    Channels part(signal.size());
    for (size_t c = 0; c < signal.size(); ++c)
        part[c].assign(signal[c].begin() + long(start), signal[c].begin() + long(start + frames));
    return part;
}

// Taking the channel count from the part lets the first call start from an empty signal. Later
// parts must have the same count, as a smaller one would drop channels already collected. A part
// with no frames adds nothing.
void append(Channels& all, const Channels& part) {
    all.resize(part.size());
    for (size_t c = 0; c < part.size(); ++c)
        all[c].insert(all[c].end(), part[c].begin(), part[c].end());
}

TEST(Render, KernelsMatchTheEngineBitForBit) {
    struct Case {
        UInt32 channels;
        double rate;
        float high, bassF;
    };
    const Case cases[] = {{1, 44100.0, 0.5f, 0.5f},
                          {2, 48000.0, 0.9f, 0.2f},
                          {3, 96000.0, 0.1f, 1.0f},
                          {6, 22050.0, 0.7f, 0.0f}};
    // Uneven sizes, with an empty block and a block of one frame, adding up to 1970 of the 4096
    // frames. The same list goes to the reference, so both sides split the signal at the same
    // frames.
    const std::vector<size_t> blocks = {512, 100, 0, 333, 1, 1024};
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.channels) + " channels at " + std::to_string(tc.rate));
        HostedUnit host;
        ASSERT_EQ(host.setFormats(tc.channels, tc.rate), noErr);
        InputSource source(testSignal(tc.channels, 4096, tc.channels));
        // Copied before any rendering, so the reference works from samples that the unit has had
        // no chance to overwrite.
        const Channels input = source.samples;
        ASSERT_EQ(host.attach(source), noErr);
        std::srand(kSeed);
        ASSERT_EQ(host.initialize(), noErr);
        // Set after initialize but before the first block, so the whole render uses one set of
        // controls, as the reference does.
        ASSERT_EQ(host.setParameter(sorvel::kHighGain, tc.high), noErr);
        ASSERT_EQ(host.setParameter(sorvel::kBassFreq, tc.bassF), noErr);
        Channels rendered;
        size_t total = 0;
        for (const size_t frames : blocks) {
            Channels output;
            ASSERT_EQ(host.render(UInt32(frames), output), noErr);
            append(rendered, output);
            total += frames;
        }
        sorvel::ControlSet controls = sorvel::defaultControls();
        controls.value[sorvel::kHighGain] = tc.high;
        controls.value[sorvel::kBassFreq] = tc.bassF;
        // The total is the sum of the rendered blocks, 1970 frames here, so the reference sees no
        // input that the unit has not seen.
        const Channels expected =
            engineReference(slice(input, 0, total), kSeed, tc.rate, controls, blocks);
        for (UInt32 c = 0; c < tc.channels; ++c)
            EXPECT_TRUE(bitsEqual(rendered[c], expected[c])) << "channel " << c;
    }
}

// The same audio whichever memory the unit reads and writes.
TEST(Render, InPlaceAndSeparateBuffersAgree) {
    // Three independent choices of memory: whether the unit processes in place, whether the source
    // points at its own samples instead of copying them, and whether the host supplies the output
    // buffers.
    struct Case {
        const char* what;
        bool inPlace, sourceLendsMemory, hostBringsBuffers;
    };
    const Case cases[] = {
        {"in place, input copied into the unit", true, false, true},
        {"in place in the host's own input memory", true, true, true},
        {"in place, unit lends the output", true, false, false},
        {"separate buffers", false, false, true},
        {"separate buffers, input lent", false, true, true},
        {"separate buffers, unit lends the output", false, false, false},
    };
    const Channels signal = testSignal(2, 2048, 3);
    // Computed once from the untouched signal, because one answer must hold for each row above.
    // The source made in the loop starts from that signal again each time.
    const Channels expected =
        engineReference(signal, kSeed, 44100.0, sorvel::defaultControls(), {512, 512, 512, 512});
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        HostedUnit host;
        InputSource source(signal);
        source.pointAtSamples = tc.sourceLendsMemory;
        ASSERT_EQ(host.attach(source), noErr);
        ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_InPlaceProcessing, tc.inPlace), noErr);
        EXPECT_EQ(host.getUInt32Property(kAudioUnitProperty_InPlaceProcessing), UInt32(tc.inPlace));
        // Seeded again in each case, since the case before has moved the random sequence on.
        std::srand(kSeed);
        ASSERT_EQ(host.initialize(), noErr);
        Channels rendered;
        for (int block = 0; block < 4; ++block) {
            Channels output;
            AudioUnitRenderActionFlags flags = 0;
            ASSERT_EQ(host.render(512, output, flags, tc.hostBringsBuffers), noErr);
            append(rendered, output);
        }
        for (UInt32 c = 0; c < 2; ++c)
            EXPECT_TRUE(bitsEqual(rendered[c], expected[c])) << "channel " << c;
    }
}

TEST(Render, ParameterEventTakesEffectAtItsFrame) {
    struct Case {
        UInt32 offset;
        std::vector<size_t> oldAndNew; // frames before and from the event
    };
    // An event at frame 100 of a 512-frame block leaves 100 old frames and 412 new ones. Frame 0
    // makes the whole block new and frame 511 only its last sample. Frame 600 lies past the block,
    // so all 512 frames keep the old value.
    const Case cases[] = {{100, {100, 412}}, {0, {0, 512}}, {511, {511, 1}}, {600, {512, 0}}};
    for (const Case& tc : cases) {
        SCOPED_TRACE("event at frame " + std::to_string(tc.offset));
        HostedUnit host;
        InputSource source(testSignal(2, 1024, 5));
        const Channels input = slice(source.samples, 0, 512);
        ASSERT_EQ(host.attach(source), noErr);
        std::srand(kSeed);
        ASSERT_EQ(host.initialize(), noErr);
        AudioUnitParameterEvent event{};
        event.scope = kAudioUnitScope_Global;
        event.parameter = sorvel::kLowMidGain;
        event.eventType = kParameterEvent_Immediate;
        // The offset counts frames from the start of the next render call, not from the start of
        // the signal.
        event.eventValues.immediate.bufferOffset = tc.offset;
        event.eventValues.immediate.value = 0.95f;
        ASSERT_EQ(AudioUnitScheduleParameters(host.unit(), &event, 1), noErr);
        Channels output;
        ASSERT_EQ(host.render(512, output), noErr);

        sorvel::ControlSet before = sorvel::defaultControls();
        sorvel::ControlSet after = before;
        after.value[sorvel::kLowMidGain] = 0.95f;
        // One engine per channel, reset in channel order after the same seeding, to match the
        // unit's kernels.
        std::vector<sorvel::MonoEngine> engines(2);
        std::srand(kSeed);
        for (sorvel::MonoEngine& engine : engines)
            sorvel::resetMonoEngine(engine, std::rand);
        for (UInt32 c = 0; c < 2; ++c) {
            std::vector<float> expected(512);
            const auto first = uint32_t(tc.oldAndNew[0]);
            sorvel::processMono(engines[c], before, 44100.0, input[c].data(), expected.data(),
                                first, 1);
            // The same engine goes on from where the first call stopped, so its state crosses the
            // event without a restart. For offsets 0 and 600 one of the two calls has no frames
            // and must leave the engine as it was.
            sorvel::processMono(engines[c], after, 44100.0, input[c].data() + first,
                                expected.data() + first, uint32_t(tc.oldAndNew[1]), 1);
            EXPECT_TRUE(bitsEqual(output[c], expected)) << "channel " << c;
        }
        // The new value must be stored even for the event at frame 600, which changed no sample of
        // this block.
        float value = 0.0f;
        ASSERT_EQ(host.getParameter(sorvel::kLowMidGain, value), noErr);
        EXPECT_EQ(value, 0.95f);
    }
}

// The kit splits at a ramp's start and end and holds, within each slice, the
// ramp's value at the slice's first frame.
TEST(Render, RampedEventSplitsAtItsStartAndEnd) {
    HostedUnit host;
    InputSource source(testSignal(2, 512, 6));
    const Channels input = source.samples;
    ASSERT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    AudioUnitParameterEvent ramp{};
    ramp.scope = kAudioUnitScope_Global;
    ramp.parameter = sorvel::kBassGain;
    ramp.eventType = kParameterEvent_Ramped;
    // The fields are start frame, length, first value and last value: the ramp begins at frame
    // 128, lasts 256 frames and so ends at frame 384, going from 0.2 to 0.8.
    ramp.eventValues.ramp = {128, 256, 0.2f, 0.8f};
    ASSERT_EQ(AudioUnitScheduleParameters(host.unit(), &ramp, 1), noErr);
    Channels output;
    ASSERT_EQ(host.render(512, output), noErr);

    std::vector<sorvel::MonoEngine> engines(2);
    std::srand(kSeed);
    for (sorvel::MonoEngine& engine : engines)
        sorvel::resetMonoEngine(engine, std::rand);
    // Frames 0 to 127 use the default 0.5, frames 128 to 383 hold the ramp's first value 0.2, and
    // frames 384 to 511 use 0.8. No value in between is heard, because the ramp is not split
    // further.
    const float bass[] = {0.5f, 0.2f, 0.8f};
    // The fourth entry closes the last slice, so that starts[s + 1] - starts[s] gives 128, 256 and
    // 128 frames.
    const uint32_t starts[] = {0, 128, 384, 512};
    for (UInt32 c = 0; c < 2; ++c) {
        std::vector<float> expected(512);
        for (int s = 0; s < 3; ++s) {
            sorvel::ControlSet controls = sorvel::defaultControls();
            controls.value[sorvel::kBassGain] = bass[s];
            sorvel::processMono(engines[c], controls, 44100.0, input[c].data() + starts[s],
                                expected.data() + starts[s], starts[s + 1] - starts[s], 1);
        }
        EXPECT_TRUE(bitsEqual(output[c], expected)) << "channel " << c;
    }
    // After the block the parameter reads as the ramp's end value, not the value it had before or
    // at the start.
    EXPECT_EQ(host.parameters()[sorvel::kBassGain], 0.8f);
}

TEST(Render, InvalidParameterEventsAreRefusedWhole) {
    HostedUnit host;
    AudioUnitParameterEvent events[2] = {};
    events[0].scope = kAudioUnitScope_Global;
    events[0].parameter = sorvel::kHighGain;
    events[0].eventType = kParameterEvent_Immediate;
    // The first event is valid in each of the three lists. If the unit kept it while refusing the
    // second, this 0.1 would show in the last check.
    events[0].eventValues.immediate.value = 0.1f;
    events[1] = events[0];
    // IDs run from 0 to 7, so 8 is the first one out of range.
    events[1].parameter = 8;
    EXPECT_EQ(AudioUnitScheduleParameters(host.unit(), events, 2), kAudioUnitErr_InvalidParameter);
    // Each list has a single fault: the ID is valid again before the type is spoiled, and the type
    // before the scope. Otherwise an earlier check could hide the one being tested.
    events[1].parameter = 1;
    events[1].eventType = 9;
    EXPECT_EQ(AudioUnitScheduleParameters(host.unit(), events, 2), kAudioUnitErr_InvalidParameter);
    events[1].eventType = kParameterEvent_Immediate;
    events[1].scope = 9;
    EXPECT_EQ(AudioUnitScheduleParameters(host.unit(), events, 2), kAudioUnitErr_InvalidScope);
    // Nothing of the refused lists was kept: a render applies no event.
    InputSource source(testSignal(2, 256));
    ASSERT_EQ(host.attach(source), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    Channels output;
    ASSERT_EQ(host.render(256, output), noErr);
    EXPECT_EQ(host.parameters()[sorvel::kHighGain], 0.5f);
}

TEST(Render, SilenceFlagPassesThroughWhileSamplesAreProcessed) {
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in place" : "separate buffers");
        HostedUnit host;
        InputSource source(Channels(2, std::vector<float>(1024, 0.0f)));
        source.flagSilent = true;
        ASSERT_EQ(host.attach(source), noErr);
        ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_InPlaceProcessing, inPlace), noErr);
        std::srand(kSeed);
        ASSERT_EQ(host.initialize(), noErr);
        Channels output;
        AudioUnitRenderActionFlags flags = 0;
        ASSERT_EQ(host.render(512, output, flags), noErr);
        // The flag comes through even in place, where the buffer holds faint noise and not zeros.
        EXPECT_NE(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
        const Channels expected = engineReference(Channels(2, std::vector<float>(512, 0.0f)), kSeed,
                                                  44100.0, sorvel::defaultControls(), {512});
        for (UInt32 c = 0; c < 2; ++c) {
            if (inPlace) {
                // The guard's low-level noise stays in the buffer.
                EXPECT_TRUE(bitsEqual(output[c], expected[c]));
                // Shows that the comparison above did not merely match zeros with zeros.
                EXPECT_NE(output[c][10], 0.0f);
            } else {
                // With separate buffers the host gets exact zeros for a silent block, so the noise
                // seen in the other mode must not reach the output.
                EXPECT_TRUE(bitsEqual(output[c], std::vector<float>(512, 0.0f)));
            }
        }
        // The two channels' different seeds give different noise.
        if (inPlace) {
            EXPECT_FALSE(bitsEqual(output[0], output[1]));
        }

        source.flagSilent = false;
        // The flags go in and come out through one variable, so the silence bit from the first
        // block is cleared before the second.
        flags = 0;
        ASSERT_EQ(host.render(512, output, flags), noErr);
        EXPECT_EQ(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    }
}

TEST(Render, NonFiniteAndExtremeInputDoesNotBreakTheUnit) {
    HostedUnit host;
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::max(),
                              -std::numeric_limits<float>::max(),
                              std::numeric_limits<float>::denorm_min(),
                              1e-30f,
                              0.0f};
    Channels signal = testSignal(2, 2048);
    // Spreads the specials over the first 512 frames, which is the first block. Even frames go to
    // channel 0, which gets NaN, minus infinity, the largest negative float and 1e-30; odd frames
    // go to channel 1, which gets the other four. The frames between keep the test signal.
    for (size_t i = 0; i < 512; ++i)
        signal[i % 2][i] = specials[i % 8];
    InputSource source(signal);
    ASSERT_EQ(host.attach(source), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    Channels output;
    // Only the status counts for this block, since its samples may well be non-finite.
    ASSERT_EQ(host.render(512, output), noErr);
    // The second block has ordinary input, so a NaN or infinity there could come only from state
    // kept across this reset.
    ASSERT_EQ(AudioUnitReset(host.unit(), kAudioUnitScope_Global, 0), noErr);
    ASSERT_EQ(host.render(512, output), noErr);
    for (UInt32 c = 0; c < 2; ++c)
        for (const float sample : output[c])
            ASSERT_TRUE(std::isfinite(sample)) << "a reset must clear what the bad input left";
}

TEST(Render, ConnectedUnitPullsFromItsSource) {
    HostedUnit upstream;
    InputSource source(testSignal(2, 1024, 9));
    const Channels input = source.samples;
    ASSERT_EQ(upstream.attach(source), noErr);
    ASSERT_EQ(upstream.initialize(), noErr);
    // Bypass makes the upstream unit hand on its input unchanged. The downstream result can then
    // be compared with one engine pass over the original signal.
    ASSERT_EQ(upstream.setUInt32Property(kAudioUnitProperty_BypassEffect, 1), noErr);

    // Declared after the upstream unit and so destroyed before it, which keeps the source of the
    // connection alive for as long as the connection.
    HostedUnit downstream;
    const AudioUnitConnection connection{upstream.unit(), 0, 0};
    ASSERT_EQ(AudioUnitSetProperty(downstream.unit(), kAudioUnitProperty_MakeConnection,
                                   kAudioUnitScope_Input, 0, &connection, sizeof connection),
              noErr);
    // Seeded after the upstream unit has initialized, so the downstream unit gets the first
    // numbers of the sequence, as the reference does.
    std::srand(kSeed);
    ASSERT_EQ(downstream.initialize(), noErr);
    Channels rendered;
    for (int block = 0; block < 2; ++block) {
        Channels output;
        ASSERT_EQ(downstream.render(512, output), noErr);
        append(rendered, output);
    }
    const Channels expected =
        engineReference(input, kSeed, 44100.0, sorvel::defaultControls(), {512, 512});
    for (UInt32 c = 0; c < 2; ++c)
        EXPECT_TRUE(bitsEqual(rendered[c], expected[c])) << "channel " << c;
}

// Hosts set controls from their own threads while the render thread runs;
// each kernel takes whatever value is stored when its call begins.
TEST(Render, ParametersMaySetWhileRendering) {
    HostedUnit host;
    InputSource source(testSignal(2, 64 * 256));
    ASSERT_EQ(host.attach(source), noErr);
    ASSERT_EQ(host.initialize(), noErr);
    // Shared by the two threads, hence atomic; it is the automation loop's only way out.
    std::atomic<bool> done{false};
    std::thread automation([&] {
        // Goes round the eight IDs with values from 0.0 to 0.99, without a pause, for as long as
        // the main thread renders.
        for (int i = 0; !done.load(); ++i)
            host.setParameter(AudioUnitParameterID(i % 8), float(i % 100) / 100.0f);
    });
    for (int block = 0; block < 64; ++block) {
        Channels output;
        // Only the status is checked: which value a block picks up depends on thread timing, so
        // the samples have no fixed expected result.
        ASSERT_EQ(host.render(256, output), noErr);
    }
    // Must come before the join, which would otherwise wait forever.
    done = true;
    automation.join();
}

// Process called directly, as the kit does for an interleaved buffer.
class KernelDirect : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(host.initialize(), noErr);
        // NewKernel hands over a new object, which the unique_ptr then owns and deletes.
        kernel.reset(static_cast<sorvel::au::Sorvel::SorvelKernel*>(host.object().NewKernel()));
        // Seeding before each of the two resets makes the kernel and the reference engine draw the
        // same numbers, so a test can compare them bit for bit from its first frame.
        std::srand(kSeed);
        kernel->Reset();
        std::srand(kSeed);
        sorvel::resetMonoEngine(reference, std::rand);
    }
    // Declared before the kernel, so it is destroyed after it; the kernel was made by this unit's
    // object.
    HostedUnit host;
    std::unique_ptr<sorvel::au::Sorvel::SorvelKernel> kernel;
    sorvel::MonoEngine reference{};
};

TEST_F(KernelDirect, InterleavedStrideTouchesOnlyItsChannel) {
    constexpr UInt32 kFrames = 300, kStride = 2;
    const Channels signal = testSignal(1, kFrames * kStride, 4);
    const std::vector<float>& interleaved = signal[0];
    // The sentinel -5 fills the buffer so that a stray write shows. Starting at index 1 with a
    // stride of 2, the 300 frames fall on 1, 3 and so on up to 599, and the even places must keep
    // -5.
    std::vector<float> output(kFrames * kStride, -5.0f);
    bool silence = true;
    kernel->Process(interleaved.data() + 1, output.data() + 1, kFrames, kStride, silence);
    EXPECT_TRUE(silence) << "the kernel must not touch the silence flag";
    // Filled with the same sentinel, so one comparison covers both the written and the untouched
    // places.
    std::vector<float> expected(kFrames * kStride, -5.0f);
    sorvel::processMono(reference, sorvel::defaultControls(), 44100.0, interleaved.data() + 1,
                        expected.data() + 1, kFrames, kStride);
    EXPECT_TRUE(bitsEqual(output, expected));
    for (size_t i = 0; i < output.size(); i += 2)
        ASSERT_EQ(output[i], -5.0f) << "wrote the other channel at " << i;

    // In place on the same interleaved buffer gives the same samples.
    std::vector<float> inPlace = interleaved;
    std::srand(kSeed);
    // The first run advanced the engine, so without the reset and the seeding before it this run
    // would start from different state.
    kernel->Reset(); // the same seed as the first run
    bool ignored = false;
    kernel->Process(inPlace.data() + 1, inPlace.data() + 1, kFrames, kStride, ignored);
    for (size_t i = 1; i < inPlace.size(); i += 2)
        ASSERT_EQ(std::memcmp(&inPlace[i], &expected[i], sizeof(float)), 0) << i;
    for (size_t i = 0; i < inPlace.size(); i += 2)
        ASSERT_EQ(std::memcmp(&inPlace[i], &interleaved[i], sizeof(float)), 0) << i;
}

TEST_F(KernelDirect, ZeroFramesChangesNothing) {
    // A copy, not a reference, so it keeps the state from before the call for the comparison
    // below.
    const sorvel::MonoEngine before = kernel->Engine();
    float in[4] = {0.1f, 0.2f, 0.3f, 0.4f}, out[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    // Starts false here, while the interleaved test starts it true; between them they show that
    // the kernel neither sets nor clears the flag.
    bool silence = false;
    kernel->Process(in, out, 0, 1, silence);
    EXPECT_EQ(std::memcmp(&kernel->Engine(), &before, sizeof before), 0);
    for (const float sample : out)
        EXPECT_EQ(sample, 9.0f);
    EXPECT_FALSE(silence);
}

} // namespace
