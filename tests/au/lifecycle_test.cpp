// Initialize, uninitialize, reset and bypass as a host drives them: the
// channel rule, the kernels' fresh starts, and controls that survive.
#include "product/parameters.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// Passed to srand before the unit resets its kernels and again in expectFreshKernels, so both
// sides draw the same rand sequence. The value is arbitrary, but the two uses must agree.
constexpr unsigned kSeed = 4242;

// At the defaults the bands add back to the input and the crossover memory
// cancels out; shaped controls make the output depend on the kernels' state.
sorvel::ControlSet shapeControls(HostedUnit& host) {
    // The returned set mirrors what the unit was told. Callers hand it to expectFreshKernels,
    // whose engines must run on the same eight values as the unit.
    sorvel::ControlSet controls = sorvel::defaultControls();
    controls.value[sorvel::kHighGain] = 0.9f;
    controls.value[sorvel::kBassGain] = 0.15f;
    controls.value[sorvel::kHighMidFreq] = 0.3f;
    // All eight values are sent, also the five left at their defaults, so the unit matches the
    // returned set whatever it held before. Parameter ids double as indexes into value.
    for (AudioUnitParameterID id = 0; id < 8; ++id)
        EXPECT_EQ(host.setParameter(id, controls.value[id]), noErr);
    return controls;
}

// Input whose every 256-frame block starts with silence, so that a block
// rendered right after a reset shows the new seeds.
Channels blockSignal(UInt32 channels, size_t frames) {
    Channels signal = testSignal(channels, frames, 2);
    // Frames 0 to 39 of each block of 256 become zero: frame 295 is number 39 of its block and
    // silent, frame 296 keeps its sample. The silence only falls at the start of a render if the
    // frames rendered so far are a multiple of 256, so the tests render 256 or 512 at a time.
    for (std::vector<float>& channel : signal)
        for (size_t i = 0; i < frames; ++i)
            if (i % 256 < 40)
                channel[i] = 0.0f;
    return signal;
}

TEST(Lifecycle, InitializeNeedsEqualNonzeroChannelCounts) {
    struct Case {
        UInt32 inputs, outputs;
        OSStatus expected;
    };
    const Case cases[] = {
        {2, 2, noErr},
        {1, 1, noErr},
        {5, 5, noErr},
        {1, 2, kAudioUnitErr_FormatNotSupported},
        {2, 1, kAudioUnitErr_FormatNotSupported},
        {0, 0, kAudioUnitErr_FormatNotSupported},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.inputs) + " in, " + std::to_string(tc.outputs) + " out");
        // A new unit for each case, so no format or kernel list carries over from the case before.
        HostedUnit host;
        // Setting the formats succeeds even for unequal or zero counts. The channel rule is
        // applied by initialize alone, which sees both sides together.
        ASSERT_EQ(host.setFormat(kAudioUnitScope_Input, tc.inputs), noErr);
        ASSERT_EQ(host.setFormat(kAudioUnitScope_Output, tc.outputs), noErr);
        EXPECT_EQ(host.initialize(), tc.expected);
        EXPECT_EQ(host.object().IsInitialized(), tc.expected == noErr);
        // One kernel per output channel: 5 in and 5 out gives five. A refused initialize must
        // leave the list empty.
        EXPECT_EQ(host.object().GetKernelList().size(), tc.expected == noErr ? tc.outputs : 0u);
    }
}

TEST(Lifecycle, DefaultFormatIsStereoFloatAt44100) {
    HostedUnit host;
    for (const AudioUnitScope scope : {kAudioUnitScope_Input, kAudioUnitScope_Output}) {
        // Zeroed first, so the checks below can only pass on values that the property call wrote.
        AudioStreamBasicDescription format{};
        UInt32 size = sizeof format;
        ASSERT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_StreamFormat, scope, 0,
                                       &format, &size),
                  noErr);
        EXPECT_EQ(format.mSampleRate, 44100.0);
        EXPECT_EQ(format.mChannelsPerFrame, 2u);
        EXPECT_EQ(format.mBitsPerChannel, 32u);
        EXPECT_NE(format.mFormatFlags & kAudioFormatFlagIsFloat, 0u);
        EXPECT_NE(format.mFormatFlags & kAudioFormatFlagIsNonInterleaved, 0u);
    }
    // No format was set here, so this shows that the defaults by themselves satisfy the channel
    // rule.
    EXPECT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.object().GetKernelList().size(), 2u);
}

TEST(Lifecycle, FormatsAreFixedWhileInitialized) {
    HostedUnit host;
    ASSERT_EQ(host.initialize(), noErr);
    // Each setter has its own refusal code while the unit is initialized: a stream format is not
    // writable, a maximum frame count reports the initialized state.
    EXPECT_EQ(host.setFormats(3), kAudioUnitErr_PropertyNotWritable);
    EXPECT_EQ(host.setMaxFrames(4096), kAudioUnitErr_Initialized);
    ASSERT_EQ(host.uninitialize(), noErr);
    // The very call refused above is accepted after uninitialize, and the next initialize builds
    // three kernels from the new count.
    EXPECT_EQ(host.setFormats(3), noErr);
    EXPECT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.object().GetKernelList().size(), 3u);
}

TEST(Lifecycle, UnsupportedFormatsAreRefused) {
    HostedUnit host;
    // Each of the three formats breaks one requirement, so a refusal can be pinned on it. Here it
    // is the last argument, which asks for interleaved channels.
    CAStreamBasicDescription interleaved(44100.0, 2, CAStreamBasicDescription::kPCMFormatFloat32,
                                         true);
    // Built as an acceptable float format, then given flags for packed signed integers. Rate,
    // channel count and the non-interleaved layout stay valid.
    CAStreamBasicDescription integer(44100.0, 2, CAStreamBasicDescription::kPCMFormatFloat32,
                                     false);
    integer.mFormatFlags = kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked |
                           kAudioFormatFlagIsNonInterleaved;
    CAStreamBasicDescription noRate(0.0, 2, CAStreamBasicDescription::kPCMFormatFloat32, false);
    for (const CAStreamBasicDescription* format : {&interleaved, &integer, &noRate}) {
        // The property takes the plain Core Audio struct, so the helper class is viewed as its
        // base and sizeof gives the size of that base.
        const AudioStreamBasicDescription& plain = *format;
        EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_StreamFormat,
                                       kAudioUnitScope_Input, 0, &plain, sizeof plain),
                  kAudioUnitErr_FormatNotSupported);
    }
    // Element 1 does not exist on the input scope. The format passed is one refused above, so the
    // error expected here also shows that the element is checked before the format.
    EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_StreamFormat,
                                   kAudioUnitScope_Input, 1, &interleaved, sizeof(interleaved)),
              kAudioUnitErr_InvalidElement);
}

TEST(Lifecycle, RenderNeedsInitializeAndAnInput) {
    HostedUnit host;
    Channels output;
    EXPECT_EQ(host.render(64, output), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host.initialize(), noErr);
    // Initialized, but no source has been attached, so the unit has nowhere to pull input from.
    EXPECT_EQ(host.render(64, output), kAudioUnitErr_NoConnection);
    // There is still no input, yet the frame count is what gets reported: the size check must come
    // before the search for a connection.
    EXPECT_EQ(host.render(2000, output), kAudioUnitErr_TooManyFramesToProcess);
}

// Renders a block and compares it with fresh engines seeded by the rand
// draws that follow srand(seed) and `resetsBefore` earlier resets of all kernels.
void expectFreshKernels(HostedUnit& host, InputSource& source, unsigned seed, int resetsBefore,
                        const sorvel::ControlSet& controls) {
    const UInt32 channels = UInt32(source.samples.size());
    // Read before the render, which moves the position on. At least 256 frames must remain in the
    // source from here.
    const size_t start = source.position;
    Channels block(channels);
    for (UInt32 c = 0; c < channels; ++c)
        block[c].assign(source.samples[c].begin() + long(start),
                        source.samples[c].begin() + long(start) + 256);
    Channels output;
    ASSERT_EQ(host.render(256, output), noErr);
    // Reproduce the seeds by replaying the earlier resets' draws.
    std::vector<sorvel::MonoEngine> engines(channels);
    // Starts the sequence over. The unit has made its own draws by now, so this does not disturb
    // the kernels under test.
    std::srand(seed);
    // One reset of the unit resets one engine per channel. With two channels and one earlier
    // reset, two throwaway engines use up those draws before the engines to compare get theirs.
    for (int r = 0; r < resetsBefore * int(channels); ++r) {
        sorvel::MonoEngine earlier;
        // Running the real reset takes as many draws as the unit took, so this code need not know
        // how many that is.
        sorvel::resetMonoEngine(earlier, std::rand);
    }
    // Engines are seeded in channel order, all before any audio is processed, as in the unit.
    // Another order would swap the seeds between channels.
    for (sorvel::MonoEngine& engine : engines)
        sorvel::resetMonoEngine(engine, std::rand);
    for (UInt32 c = 0; c < channels; ++c) {
        std::vector<float> expected(256);
        // The rate is fixed at 44100, the unit's default, so this helper only suits hosts whose
        // rate has not been changed.
        sorvel::processMono(engines[c], controls, 44100.0, block[c].data(), expected.data(), 256,
                            1);
        EXPECT_TRUE(bitsEqual(output[c], expected)) << "channel " << c;
    }
}

TEST(Lifecycle, InitializeResetsEveryKernel) {
    HostedUnit host;
    InputSource source{blockSignal(2, 1024)};
    ASSERT_EQ(host.attach(source), noErr);
    // Set before initialize here, so the comparison also shows that initialize does not put the
    // controls back to their defaults.
    const sorvel::ControlSet controls = shapeControls(host);
    // Must come directly before initialize, because that is where the kernels draw their seeds.
    // Any other draw in between would shift the sequence.
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    expectFreshKernels(host, source, kSeed, 0, controls);
}

TEST(Lifecycle, ReinitializeMakesNewResetKernelsAndKeepsControls) {
    HostedUnit host;
    InputSource source{blockSignal(2, 2048)};
    ASSERT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    const sorvel::ControlSet controls = shapeControls(host);
    Channels output;
    // Gives the first kernels some history, so a kernel that was kept rather than made anew would
    // show in the final comparison.
    ASSERT_EQ(host.render(256, output), noErr);
    ASSERT_EQ(host.uninitialize(), noErr);
    EXPECT_TRUE(host.object().GetKernelList().empty());
    EXPECT_EQ(host.render(64, output), kAudioUnitErr_Uninitialized);
    ASSERT_EQ(host.initialize(), noErr);
    EXPECT_TRUE(
        bitsEqual(host.parameters(), std::vector<float>(controls.value, controls.value + 8)));
    // The first initialize counts as the one earlier reset: it used the first two engines' worth
    // of draws, and the new kernels follow on from there.
    expectFreshKernels(host, source, kSeed, 1, controls);
}

TEST(Lifecycle, ResetSelectorRestartsKernelsButNotControls) {
    // A reset on the input scope must restart the kernels just as one on the global scope does.
    for (const AudioUnitScope scope : {kAudioUnitScope_Global, kAudioUnitScope_Input}) {
        SCOPED_TRACE(scope);
        HostedUnit host;
        InputSource source{blockSignal(2, 2048)};
        ASSERT_EQ(host.attach(source), noErr);
        std::srand(kSeed);
        ASSERT_EQ(host.initialize(), noErr);
        const sorvel::ControlSet controls = shapeControls(host);
        Channels output;
        ASSERT_EQ(host.render(512, output), noErr);
        ASSERT_EQ(AudioUnitReset(host.unit(), scope, 0), noErr);
        EXPECT_TRUE(
            bitsEqual(host.parameters(), std::vector<float>(controls.value, controls.value + 8)));
        expectFreshKernels(host, source, kSeed, 1, controls);
    }
}

// The host must be initialized, since the list is empty otherwise and index 0 would not exist. Do
// not hold the reference across uninitialize, which empties the list.
const sorvel::au::Sorvel::SorvelKernel& firstKernel(HostedUnit& host) {
    return *static_cast<sorvel::au::Sorvel::SorvelKernel*>(host.object().GetKernelList()[0]);
}

TEST(Lifecycle, BypassPassesAudioThroughFrozenThenLeavingItResets) {
    HostedUnit host;
    InputSource source{blockSignal(2, 4096)};
    ASSERT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    const sorvel::ControlSet controls = shapeControls(host);
    Channels output;
    ASSERT_EQ(host.render(256, output), noErr);
    // A copy, not a reference, so later renders cannot change what the engine is compared with.
    const sorvel::MonoEngine frozen = firstKernel(host).Engine();

    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 1), noErr);
    EXPECT_EQ(host.getUInt32Property(kAudioUnitProperty_BypassEffect), 1u);
    for (int block = 0; block < 3; ++block) {
        // Taken anew for each block, because every render moves the source on by 256 frames.
        const size_t start = source.position;
        ASSERT_EQ(host.render(256, output), noErr);
        for (UInt32 c = 0; c < 2; ++c)
            EXPECT_TRUE(bitsEqual(
                output[c], std::vector<float>(source.samples[c].begin() + long(start),
                                              source.samples[c].begin() + long(start) + 256)));
    }
    EXPECT_EQ(std::memcmp(&firstKernel(host).Engine(), &frozen, sizeof frozen), 0)
        << "the kernel advanced while bypassed";

    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 0), noErr);
    // Four blocks have been rendered, so this one starts at frame 1024, again on a silent stretch.
    // The one earlier reset is that of initialize; switching bypass on must not have drawn any
    // seeds.
    expectFreshKernels(host, source, kSeed, 1, controls);
}

TEST(Lifecycle, OnlyAnActualSwitchOffResets) {
    HostedUnit host;
    InputSource source{blockSignal(1, 4096)};
    // With one channel each reset seeds a single engine, so one reset too many moves the seeds by
    // exactly one engine.
    ASSERT_EQ(host.setFormats(1), noErr);
    ASSERT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    ASSERT_EQ(host.initialize(), noErr);
    const sorvel::ControlSet controls = shapeControls(host);
    // Clearing a bypass that is not set: still the kernels of initialize.
    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 0), noErr);
    expectFreshKernels(host, source, kSeed, 0, controls);
    // On, on again, off: exactly one reset.
    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 1), noErr);
    // Another nonzero value while bypass is already on is no change of state. If it caused a
    // reset, the kernel would hold the third set of seeds and the check below, which expects the
    // second, would fail.
    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 7), noErr);
    ASSERT_EQ(host.setUInt32Property(kAudioUnitProperty_BypassEffect, 0), noErr);
    expectFreshKernels(host, source, kSeed, 1, controls);
}

} // namespace
