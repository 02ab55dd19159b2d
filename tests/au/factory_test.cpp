// The unit opened the way current macOS opens it: through the AudioComponent
// factory that the bundle's Info.plist names, reaching the same dispatcher as
// the Component Manager entry.
#include "au/sorvel_entry.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned kSeed = 4242;

// Renders blocks of a 2-channel signal after setting two controls.
Channels renderThrough(OpenRoute route, const Channels& signal) {
    HostedUnit host(route);
    InputSource source(signal);
    EXPECT_EQ(host.setFormats(2, 48000.0), noErr);
    EXPECT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    EXPECT_EQ(host.initialize(), noErr);
    EXPECT_EQ(host.setParameter(sorvel::kParamB, 0.85f), noErr);
    EXPECT_EQ(host.setParameter(sorvel::kParamG, 0.1f), noErr);
    float value = 0.0f;
    EXPECT_EQ(host.getParameter(sorvel::kParamB, value), noErr);
    EXPECT_EQ(value, 0.85f);
    Channels rendered(2);
    for (const UInt32 frames : {512u, 100u, 1u, 411u}) {
        Channels output;
        EXPECT_EQ(host.render(frames, output), noErr);
        for (size_t c = 0; c < 2; ++c)
            rendered[c].insert(rendered[c].end(), output[c].begin(), output[c].end());
    }
    EXPECT_EQ(host.uninitialize(), noErr);
    return rendered;
}

TEST(Factory, RendersWhatTheComponentEntryRenders) {
    const Channels signal = testSignal(2, 1024, 5);
    const Channels byFactory = renderThrough(OpenRoute::Factory, signal);
    const Channels byEntry = renderThrough(OpenRoute::ComponentEntry, signal);
    ASSERT_EQ(byFactory.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        ASSERT_EQ(byFactory[c].size(), 1024u);
        EXPECT_TRUE(bitsEqual(byFactory[c], byEntry[c])) << "channel " << c;
    }
}

// Every call a host makes has a method; anything else is refused by null.
TEST(Factory, LooksUpTheAudioUnitCallsOnly) {
    AudioComponentPlugInInterface* plugIn = SorvelFactory(nullptr);
    ASSERT_NE(plugIn, nullptr);
    for (const SInt16 selector :
         {kAudioUnitInitializeSelect, kAudioUnitUninitializeSelect, kAudioUnitGetPropertyInfoSelect,
          kAudioUnitGetPropertySelect, kAudioUnitSetPropertySelect, kAudioUnitGetParameterSelect,
          kAudioUnitSetParameterSelect, kAudioUnitScheduleParametersSelect, kAudioUnitResetSelect,
          kAudioUnitRenderSelect}) {
        SCOPED_TRACE(selector);
        EXPECT_NE(plugIn->Lookup(selector), nullptr);
    }
    for (const SInt16 selector :
         {SInt16(kComponentOpenSelect), SInt16(kComponentCloseSelect), SInt16(0), SInt16(999)}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(plugIn->Lookup(selector), nullptr);
    }
    EXPECT_EQ(plugIn->Close(plugIn), noErr); // never opened: only the interface goes
}

// Each factory call gives its own interface and object; closing one leaves
// the other working.
TEST(Factory, InstancesAreIndependent) {
    auto first = std::make_unique<HostedUnit>(OpenRoute::Factory);
    HostedUnit second(OpenRoute::Factory);
    ASSERT_NE(first->unit(), second.unit());
    ASSERT_EQ(first->setParameter(sorvel::kParamA, 0.25f), noErr);
    first.reset();
    float value = 0.0f;
    ASSERT_EQ(second.getParameter(sorvel::kParamA, value), noErr);
    EXPECT_EQ(value, 0.5f);
    ASSERT_EQ(second.setFormats(1, 44100.0), noErr);
    EXPECT_EQ(second.initialize(), noErr);
}

} // namespace
