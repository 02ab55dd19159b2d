// Factory presets as a host lists and chooses them: the list, the present
// preset, refusals, and the audio after a preset is chosen.
#include "product/factory_presets.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

using sorvel::product::kFactoryPresets;
using sorvel::product::kNumFactoryPresets;

// Used in renderAroundAChoice, which runs once per way of choosing the controls. Each run makes a
// new unit and seeds std::rand with this number before the unit initializes, so two runs start
// from the same random sequence. Any difference between their samples then comes from the
// controls. The other tests here render nothing and need no seed.
constexpr unsigned kSeed = 4242;

// Copies the whole control array in ID order, so the result can be compared directly with what the
// host reads back. The number must be a valid index into the table; nothing here checks it.
std::vector<float> presetValues(int number) {
    const sorvel::ControlSet& controls = kFactoryPresets[number].controls;
    return std::vector<float>(std::begin(controls.value), std::end(controls.value));
}

// Values no preset holds, so a control a preset leaves alone shows.
void setUnusualValues(HostedUnit& host) {
    // Gives 0.123 for ID 0 up to about 0.193 for ID 7, so the eight values also differ from one
    // another and a swapped pair would show. A failed ASSERT leaves this helper but not the test
    // that called it.
    for (AudioUnitParameterID id = 0; id < 8; ++id)
        ASSERT_EQ(host.setParameter(id, 0.123f + 0.01f * float(id)), noErr);
}

TEST(FactoryPresets, PropertiesDescribeAReadOnlyListAndAWritablePresentPreset) {
    HostedUnit host;
    struct Case {
        AudioUnitPropertyID id;
        UInt32 size;
        bool writable;
    };
    const Case cases[] = {{kAudioUnitProperty_FactoryPresets, sizeof(CFArrayRef), false},
                          {kAudioUnitProperty_PresentPreset, sizeof(AUPreset), true}};
    for (const Case& tc : cases) {
        SCOPED_TRACE("property " + std::to_string(tc.id));
        UInt32 size = 0;
        // Starts as the opposite of the expected answer, and the size starts at 0, so a call that
        // returns noErr without filling them in still fails the checks below.
        Boolean writable = !tc.writable;
        ASSERT_EQ(AudioUnitGetPropertyInfo(host.unit(), tc.id, kAudioUnitScope_Global, 0, &size,
                                           &writable),
                  noErr);
        EXPECT_EQ(size, tc.size);
        EXPECT_EQ(bool(writable), tc.writable);
        EXPECT_EQ(AudioUnitGetPropertyInfo(host.unit(), tc.id, kAudioUnitScope_Input, 0, &size,
                                           &writable),
                  kAudioUnitErr_InvalidScope);
    }
    // The status must say that the property is read-only, so the null list put here plays no part
    // in the expected result.
    CFArrayRef list = nullptr;
    EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_FactoryPresets,
                                   kAudioUnitScope_Global, 0, &list, sizeof list),
              kAudioUnitErr_PropertyNotWritable);
}

TEST(FactoryPresets, ListHoldsTheTableInOrder) {
    HostedUnit host;
    CFArrayRef list = nullptr;
    // The size goes both ways: in, it is the room the caller offers; out, it is the number of
    // bytes written.
    UInt32 size = sizeof list;
    ASSERT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_FactoryPresets,
                                   kAudioUnitScope_Global, 0, &list, &size),
              noErr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(size, sizeof list);
    EXPECT_EQ(CFGetRetainCount(list), 1) << "the host owns the only reference";
    // The loop uses the list's index on the table as well, so both counts are pinned first and no
    // index can run past the table. Adding a preset means changing both, as well as the index 6
    // below and the refused number 7 in RefusedChoicesChangeNothing.
    ASSERT_EQ(CFArrayGetCount(list), 7);
    ASSERT_EQ(kNumFactoryPresets, 7);
    for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
        // The array's elements are plain AUPreset records, not Core Foundation objects, hence the
        // cast and no retain or release for them.
        const auto* preset = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(list, i));
        SCOPED_TRACE(kFactoryPresets[i].name);
        EXPECT_EQ(preset->presetNumber, i);
        EXPECT_EQ(textOf(preset->presetName), kFactoryPresets[i].name);
    }
    CFRelease(list);
    // The records outlive every list handed out.
    CFArrayRef again = nullptr;
    ASSERT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_FactoryPresets,
                                   kAudioUnitScope_Global, 0, &again, &size),
              noErr);
    const auto* last = static_cast<const AUPreset*>(CFArrayGetValueAtIndex(again, 6));
    EXPECT_EQ(textOf(last->presetName), "Telephone");
    CFRelease(again);
}

TEST(FactoryPresets, FreshUnitHasTheUntitledUserPreset) {
    HostedUnit host;
    EXPECT_EQ(host.presentPreset(), std::make_pair(SInt32(-1), std::string("Untitled")));
}

TEST(FactoryPresets, EachPresetSetsItsControlsExactlyAndBecomesPresent) {
    HostedUnit host;
    // Counts down from 6 to 0, so preset 0 is chosen while another one is present. The unusual
    // values are set again in each round, so nothing left by the round before can make a check
    // pass.
    for (int number = kNumFactoryPresets - 1; number >= 0; --number) {
        SCOPED_TRACE(kFactoryPresets[number].name);
        setUnusualValues(host);
        // Hosts pass back the list's record; the name given is not what decides.
        ASSERT_EQ(host.setPresentPreset(number, CFSTR("ignored")), noErr);
        EXPECT_TRUE(bitsEqual(host.parameters(), presetValues(number)));
        EXPECT_EQ(host.presentPreset(),
                  std::make_pair(SInt32(number), std::string(kFactoryPresets[number].name)));
    }
}

TEST(FactoryPresets, UserPresetIsANameOnly) {
    HostedUnit host;
    // Starts from a factory preset, so that both the number and the name have to change when the
    // user preset is chosen.
    ASSERT_EQ(host.setPresentPreset(3), noErr);
    setUnusualValues(host);
    const std::vector<float> before = host.parameters();
    CFStringRef name = CFStringCreateWithCString(nullptr, "My Mix", kCFStringEncodingUTF8);
    ASSERT_EQ(host.setPresentPreset(-1, name), noErr);
    CFRelease(name); // the unit keeps its own reference
    EXPECT_TRUE(bitsEqual(host.parameters(), before));
    EXPECT_EQ(host.presentPreset(), std::make_pair(SInt32(-1), std::string("My Mix")));
    // The second read must give the same answer: reading the preset does not use up the name the
    // unit holds.
    EXPECT_EQ(host.presentPreset(), std::make_pair(SInt32(-1), std::string("My Mix")));
}

TEST(FactoryPresets, RefusedChoicesChangeNothing) {
    const Float64 seven = 7.0;
    CFNumberRef notAName = CFNumberCreate(nullptr, kCFNumberFloat64Type, &seven);
    // The name is a plain CFTypeRef so that a case can pass a number where a string belongs. The
    // size is the byte count told to the unit; the record itself is complete in each case.
    struct Case {
        const char* what;
        SInt32 number;
        CFTypeRef name;
        AudioUnitScope scope;
        UInt32 size;
        OSStatus expected;
    };
    // Valid factory numbers run from 0 to 6, so 7 is the nearest wrong one. Negative numbers mean
    // a user preset, so -1 and INT_MIN are refused for their names. The last two cases use a
    // number in range, leaving the size or the scope as the fault.
    const Case cases[] = {
        {"one past the last", 7, nullptr, kAudioUnitScope_Global, sizeof(AUPreset),
         kAudioUnitErr_InvalidPropertyValue},
        {"the largest number", INT_MAX, nullptr, kAudioUnitScope_Global, sizeof(AUPreset),
         kAudioUnitErr_InvalidPropertyValue},
        {"a user preset without a name", -1, nullptr, kAudioUnitScope_Global, sizeof(AUPreset),
         kAudioUnitErr_InvalidPropertyValue},
        {"a user preset named by a number", INT_MIN, notAName, kAudioUnitScope_Global,
         sizeof(AUPreset), kAudioUnitErr_InvalidPropertyValue},
        {"a short record", 1, nullptr, kAudioUnitScope_Global, sizeof(AUPreset) - 1,
         kAudioUnitErr_InvalidPropertyValue},
        {"the input scope", 1, nullptr, kAudioUnitScope_Input, sizeof(AUPreset),
         kAudioUnitErr_InvalidScope},
    };
    HostedUnit host;
    ASSERT_EQ(host.setPresentPreset(3), noErr);
    // Set after the preset is chosen, so a refused call that reapplied preset 3 would show in the
    // values. The checks below also show that editing controls leaves preset 3 present.
    setUnusualValues(host);
    const std::vector<float> before = host.parameters();
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        const AUPreset preset{tc.number, static_cast<CFStringRef>(tc.name)};
        // Calls the API directly because the scope and the size vary from case to case.
        EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_PresentPreset, tc.scope, 0,
                                       &preset, tc.size),
                  tc.expected);
        EXPECT_TRUE(bitsEqual(host.parameters(), before));
        EXPECT_EQ(host.presentPreset(), std::make_pair(SInt32(3), std::string("Presence")));
    }
    // The cases hold this pointer without a reference of their own, so it is released only after
    // the loop.
    CFRelease(notAName);
}

// Renders three blocks, choosing the controls between the first and the second.
Channels renderAroundAChoice(const std::function<void(HostedUnit&)>& choose) {
    HostedUnit host;
    // Three blocks of 256 frames, 768 in all, use up the signal exactly.
    InputSource source(testSignal(2, 3 * 256, 5));
    EXPECT_EQ(host.attach(source), noErr);
    std::srand(kSeed);
    // EXPECT rather than ASSERT, here and below: ASSERT needs a function returning void, and this
    // one returns samples.
    EXPECT_EQ(host.initialize(), noErr);
    Channels rendered(2);
    for (int block = 0; block < 3; ++block) {
        // Block 0 has already run with the default controls, so the choice meets a running unit
        // whose filters and noise carry on from frame 255 into frame 256.
        if (block == 1)
            choose(host);
        Channels output;
        EXPECT_EQ(host.render(256, output), noErr);
        for (size_t c = 0; c < 2; ++c)
            rendered[c].insert(rendered[c].end(), output[c].begin(), output[c].end());
    }
    return rendered;
}

TEST(FactoryPresets, RenderAfterAPresetEqualsTheSameValuesSetByHand) {
    for (int number = 0; number < kNumFactoryPresets; ++number) {
        SCOPED_TRACE(kFactoryPresets[number].name);
        const Channels byPreset = renderAroundAChoice(
            [number](HostedUnit& host) { ASSERT_EQ(host.setPresentPreset(number), noErr); });
        const Channels byHand = renderAroundAChoice([number](HostedUnit& host) {
            const std::vector<float> values = presetValues(number);
            for (AudioUnitParameterID id = 0; id < 8; ++id)
                ASSERT_EQ(host.setParameter(id, values[id]), noErr);
        });
        for (size_t c = 0; c < 2; ++c)
            EXPECT_TRUE(bitsEqual(byPreset[c], byHand[c])) << "channel " << c;
    }
    // Not vacuous: a preset other than Flat changes the audio.
    const Channels flat = renderAroundAChoice([](HostedUnit&) {});
    const Channels telephone =
        renderAroundAChoice([](HostedUnit& host) { ASSERT_EQ(host.setPresentPreset(6), noErr); });
    EXPECT_FALSE(bitsEqual(flat[0], telephone[0]));
}

} // namespace
