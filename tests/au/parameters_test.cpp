// The eight controls as a host sees them: values, descriptions and refusals.
#include "au/parameter_names.h"
#include "product/parameters.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Indexed by parameter id, so the order here is part of what the tests check.
const char* const kNames[] = {"High", "HMid", "LMid", "Bass", "HighF", "HMidF", "LMidF", "BassF"};

// A record as a host might pass it: garbage everywhere the unit must not rely on.
AudioUnitParameterInfo markedRecord() {
    AudioUnitParameterInfo info;
    // The byte pattern makes a field that the unit leaves alone recognizable afterwards. The name
    // is then overwritten with a terminated string, so it can be compared as text.
    std::memset(&info, 0x5a, sizeof info);
    std::strcpy(info.name, "untouched");
    return info;
}

OSStatus parameterInfo(HostedUnit& host, AudioUnitScope scope, AudioUnitParameterID id,
                       AudioUnitParameterInfo& info) {
    UInt32 size = sizeof info;
    // For this property the element argument carries the parameter id, which is why id stands
    // where an element would normally go.
    return AudioUnitGetProperty(host.unit(), kAudioUnitProperty_ParameterInfo, scope, id, &info,
                                &size);
}

TEST(Parameters, FreshInstanceHoldsTheDefaults) {
    HostedUnit host;
    for (const float value : host.parameters())
        EXPECT_EQ(value, 0.5f);
}

TEST(Parameters, ListNamesTheEightIndexes) {
    HostedUnit host;
    UInt32 size = 0;
    // Starts as true, so the check for false below can only pass if the call wrote the answer.
    Boolean writable = true;
    ASSERT_EQ(AudioUnitGetPropertyInfo(host.unit(), kAudioUnitProperty_ParameterList,
                                       kAudioUnitScope_Global, 0, &size, &writable),
              noErr);
    // Eight ids are expected, and the same size then tells the second call how much room ids has.
    EXPECT_EQ(size, 8 * sizeof(AudioUnitParameterID));
    EXPECT_FALSE(writable);
    AudioUnitParameterID ids[8];
    ASSERT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_ParameterList,
                                   kAudioUnitScope_Global, 0, ids, &size),
              noErr);
    for (AudioUnitParameterID i = 0; i < 8; ++i)
        EXPECT_EQ(ids[i], i);
}

TEST(Parameters, InfoRecordsDescribeEveryControl) {
    HostedUnit host;
    for (AudioUnitParameterID id = 0; id < 8; ++id) {
        SCOPED_TRACE(kNames[id]);
        AudioUnitParameterInfo info = markedRecord();
        ASSERT_EQ(parameterInfo(host, kAudioUnitScope_Global, id, info), noErr);
        EXPECT_STREQ(info.name, kNames[id]);
        ASSERT_NE(info.cfNameString, nullptr);
        char cfName[16];
        // The longest name has five characters, so 16 bytes leave ample room for it and the
        // terminator.
        ASSERT_TRUE(
            CFStringGetCString(info.cfNameString, cfName, sizeof cfName, kCFStringEncodingUTF8));
        EXPECT_STREQ(cfName, kNames[id]);
        EXPECT_EQ(info.flags, 0xC8000000u);
        EXPECT_EQ(info.unit, kAudioUnitParameterUnit_Generic);
        EXPECT_EQ(info.minValue, 0.0f);
        EXPECT_EQ(info.maxValue, 1.0f);
        EXPECT_EQ(info.defaultValue, 0.5f);
        // Neither written: the host's contents stay.
        AudioUnitParameterInfo marked = markedRecord();
        // Compared as raw bytes, because the marked pointer is only a fill pattern and must not be
        // followed.
        EXPECT_EQ(std::memcmp(&info.unitName, &marked.unitName, sizeof info.unitName), 0);
        EXPECT_EQ(info.clumpID, marked.clumpID);
    }
}

TEST(Parameters, NameConstantsComeFromTheSharedTable) {
    const auto& constants = sorvel::au::kParameterNames;
    for (int id = 0; id < 8; ++id) {
        char text[16];
        ASSERT_TRUE(CFStringGetCString(constants[id], text, sizeof text, kCFStringEncodingUTF8));
        EXPECT_STREQ(text, sorvel::kParameterTable[id].name);
        // This compares the pointers, not the text: ParameterName must hand out the very constant
        // in the table, not an equal string made for the call.
        EXPECT_EQ(constants[id], sorvel::au::ParameterName(sorvel::ParameterIndex(id)));
    }
}

TEST(Parameters, InfoRefusesOtherScopesAndIdsAfterMarkingTheFlags) {
    HostedUnit host;
    struct Case {
        AudioUnitScope scope;
        AudioUnitParameterID id;
    };
    // Valid ids on scopes that hold no parameters, a scope number that does not exist, and on the
    // global scope the first id past the end and the largest possible one. All get the same error,
    // even the unknown scope.
    const Case cases[] = {{kAudioUnitScope_Input, 0},
                          {kAudioUnitScope_Output, 3},
                          {7, 0},
                          {kAudioUnitScope_Global, 8},
                          {kAudioUnitScope_Global, 0xffffffffu}};
    for (const Case& tc : cases) {
        SCOPED_TRACE("scope " + std::to_string(tc.scope) + " id " + std::to_string(tc.id));
        AudioUnitParameterInfo info = markedRecord();
        EXPECT_EQ(parameterInfo(host, tc.scope, tc.id, info), kAudioUnitErr_InvalidParameter);
        // An accepted record has 0xC8000000 here. The refused one lacks the 0x08000000 bit, but
        // its other two bits show that the flags are written before the id and scope are judged.
        EXPECT_EQ(info.flags, 0xC0000000u);
        EXPECT_STREQ(info.name, "untouched");
        AudioUnitParameterInfo marked = markedRecord();
        // The string pointer keeps its fill pattern, so a host must not use it after a refusal.
        EXPECT_EQ(std::memcmp(&info.cfNameString, &marked.cfNameString, sizeof(CFStringRef)), 0);
    }
}

TEST(Parameters, NoParameterHasValueStrings) {
    HostedUnit host;
    // The first and last valid ids and the first invalid one. The property is missing as a whole,
    // so a bad id gets the same error as a good one.
    for (AudioUnitParameterID id : {0u, 7u, 8u}) {
        SCOPED_TRACE(id);
        UInt32 size = 0;
        EXPECT_EQ(AudioUnitGetPropertyInfo(host.unit(), kAudioUnitProperty_ParameterValueStrings,
                                           kAudioUnitScope_Global, id, &size, nullptr),
                  kAudioUnitErr_InvalidProperty);
        CFArrayRef strings = nullptr;
        size = sizeof strings;
        EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_ParameterValueStrings,
                                       kAudioUnitScope_Global, id, &strings, &size),
                  kAudioUnitErr_InvalidProperty);
        EXPECT_EQ(strings, nullptr);
    }
}

TEST(Parameters, ValuesAreStoredAsGivenWithoutRangeCheck) {
    HostedUnit host;
    // 2.5 and -1 lie outside the 0 to 1 range that the info records announce, and must still come
    // back unchanged.
    const float values[] = {0.0f, 1.0f, 0.123456789f, 2.5f, -1.0f, 0.75f, 1e-3f, 0.5f};
    for (AudioUnitParameterID id = 0; id < 8; ++id)
        ASSERT_EQ(host.setParameter(id, values[id]), noErr);
    // Read only after all eight are set, so a write that touched a neighbouring control would show
    // up as well.
    const std::vector<float> stored = host.parameters();
    EXPECT_TRUE(bitsEqual(stored, std::vector<float>(std::begin(values), std::end(values))));
}

// A NaN or an infinity would keep the filters' output NaN for minutes.
TEST(Parameters, NonFiniteValuesAreRefusedAndChangeNothing) {
    const float damaged[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const float value : damaged) {
        SCOPED_TRACE(value);
        HostedUnit host;
        // Differs from the default of 0.5, so a refusal that put the control back to its default
        // would be noticed.
        ASSERT_EQ(host.setParameter(3, 0.75f), noErr);
        EXPECT_EQ(host.setParameter(3, value), kAudioUnitErr_InvalidParameter);
        EXPECT_EQ(host.parameters()[3], 0.75f);
    }
}

TEST(Parameters, OutOfRangeRequestsAreRefusedAndChangeNothing) {
    HostedUnit host;
    // One control is moved off its default first, so that the final comparison can tell an
    // untouched unit from one that was reset.
    ASSERT_EQ(host.setParameter(sorvel::kLowMidGain, 0.25f), noErr);
    const std::vector<float> before = host.parameters();
    struct Case {
        AudioUnitParameterID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus expected;
    };
    // The error tells what was wrong: an unknown id, an element other than 0, or a scope that does
    // not exist. The input scope does exist but has no parameters, so there the id is blamed.
    const Case cases[] = {
        {8, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidParameter},
        {0x80000000u, kAudioUnitScope_Global, 0, kAudioUnitErr_InvalidParameter},
        {0, kAudioUnitScope_Global, 1, kAudioUnitErr_InvalidElement},
        {0, kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidParameter},
        {0, 7, 0, kAudioUnitErr_InvalidScope},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE("id " + std::to_string(tc.id) + " scope " + std::to_string(tc.scope) +
                     " element " + std::to_string(tc.element));
        EXPECT_EQ(AudioUnitSetParameter(host.unit(), tc.id, tc.scope, tc.element, 0.9f, 0),
                  tc.expected);
        // A marker that no control holds. A refused read must leave the caller's variable as it
        // was.
        float value = -3.0f;
        EXPECT_EQ(AudioUnitGetParameter(host.unit(), tc.id, tc.scope, tc.element, &value),
                  tc.expected);
        EXPECT_EQ(value, -3.0f);
    }
    // Checked once after all cases: had any refused call stored its 0.9, one of the eight values
    // would differ.
    EXPECT_TRUE(bitsEqual(host.parameters(), before));
}

} // namespace
