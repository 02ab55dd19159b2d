// Saved state (kAudioUnitProperty_ClassInfo): a round trip restores the
// controls and the present preset; a damaged state is refused and changes
// nothing.
#include "product/factory_presets.h"
#include "tests/au/au_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace {

// Lets a unique_ptr own a Core Foundation reference and give it back with CFRelease. CFRelease
// must not be called on null, and unique_ptr skips its deleter for a null pointer, so an owner
// left empty by a failed save does no harm. Working copies of a state are held as raw references
// instead, and the tests release those by hand.
struct Released {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};
using OwnedState = std::unique_ptr<const void, Released>;

// The property hands the caller a reference to release, and the result takes it over. If the call
// fails, the failure is recorded and the result is null unless the unit wrote a state.
OwnedState saveState(HostedUnit& host) {
    CFPropertyListRef state = nullptr;
    UInt32 size = sizeof state;
    EXPECT_EQ(AudioUnitGetProperty(host.unit(), kAudioUnitProperty_ClassInfo,
                                   kAudioUnitScope_Global, 0, &state, &size),
              noErr);
    return OwnedState(state);
}

// Passes the address of the reference, as the property's data is the pointer itself and not the
// dictionary. The caller keeps its own reference. Null goes through to the unit, which
// NonDictionaryStatesAreRefused relies on.
OSStatus restoreState(HostedUnit& host, CFPropertyListRef state) {
    return AudioUnitSetProperty(host.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Global,
                                0, &state, sizeof state);
}

// Takes in both ends of the range, 0 and 1, and values such as 0.123 that binary floats can only
// approximate. They must come back bit for bit, so any rounding on the way through a saved state
// would show.
const float kValues[8] = {0.0f, 1.0f, 0.25f, 0.75f, 0.123f, 0.9f, 0.5f, 0.01f};

TEST(SavedState, RoundTripRestoresEveryControl) {
    HostedUnit source;
    for (AudioUnitParameterID id = 0; id < 8; ++id)
        ASSERT_EQ(source.setParameter(id, kValues[id]), noErr);
    const OwnedState state = saveState(source);
    ASSERT_NE(state, nullptr);

    HostedUnit target;
    ASSERT_EQ(restoreState(target, state.get()), noErr);
    EXPECT_TRUE(bitsEqual(target.parameters(), std::vector<float>(kValues, kValues + 8)));
    EXPECT_EQ(CFGetRetainCount(state.get()), 1) << "the unit must not keep the host's state";

    // Also while initialized and rendering.
    HostedUnit running;
    InputSource input(testSignal(2, 512));
    ASSERT_EQ(running.attach(input), noErr);
    ASSERT_EQ(running.initialize(), noErr);
    // This unit is already initialized, so the restore must work without taking it back to the
    // uninitialized state first.
    ASSERT_EQ(restoreState(running, state.get()), noErr);
    EXPECT_TRUE(bitsEqual(running.parameters(), std::vector<float>(kValues, kValues + 8)));
}

// Edits applied to a copy of a valid state's parameter dictionary.
using Damage = std::function<void(CFMutableDictionaryRef state, CFMutableDictionaryRef params)>;

// The result is a constant string that callers do not release, which is why the cases can use it
// inline.
CFStringRef key(const char* text) {
    return __CFStringMakeConstantString(text);
}

// Adds the entry or replaces the one already there. The dictionary retains the number, so the
// reference made here is released at once.
void setNumber(CFMutableDictionaryRef dictionary, const char* name, Float64 value) {
    CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
    CFDictionarySetValue(dictionary, key(name), number);
    CFRelease(number);
}

// A fresh state built like the unit's, from scratch, so each case damages its own.
std::pair<CFMutableDictionaryRef, CFMutableDictionaryRef> validState(HostedUnit& host) {
    // Starts from a state the unit saved itself, so that the entries identifying the component are
    // real ones.
    const OwnedState saved = saveState(host);
    const auto original = static_cast<CFDictionaryRef>(saved.get());
    CFMutableDictionaryRef state = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    const CFIndex count = CFDictionaryGetCount(original);
    const auto entries = static_cast<size_t>(count);
    std::vector<const void*> keys(entries), values(entries);
    // The keys and values are borrowed from the saved state, which stays alive to the end of this
    // function; the new dictionary takes its own references as they are added.
    CFDictionaryGetKeysAndValues(original, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i)
        CFDictionarySetValue(state, keys[size_t(i)], values[size_t(i)]);
    CFMutableDictionaryRef params = CFDictionaryCreateMutable(
        nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // The keys are the IDs written in decimal, "0" to "7". The value 0.3 differs from the defaults
    // and from kValues, so a restored copy is easy to tell from an unchanged unit.
    for (int id = 0; id < 8; ++id)
        setNumber(params, std::to_string(id).c_str(), 0.3);
    CFDictionarySetValue(state, key("parameters"), params);
    // From here the state holds the only reference to the parameters. The caller releases the
    // state alone, and must not use the second pointer once the "parameters" entry has been
    // replaced or removed.
    CFRelease(params);
    return {state, params};
}

TEST(SavedState, DamagedStatesAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        Damage damage;
    };
    const Case cases[] = {
        {"a parameter missing",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             CFDictionaryRemoveValue(p, key("5"));
         }},
        {"an extra parameter ID",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) { setNumber(p, "8", 0.1); }},
        {"an extra non-ID entry",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) { setNumber(p, "gain", 0.1); }},
        {"one missing, one foreign (count still 8)",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             CFDictionaryRemoveValue(p, key("0"));
             // "00" reads as zero but is not the key "0". Since the count is still 8, counting
             // entries is not enough; each expected key has to be looked up.
             setNumber(p, "00", 0.1);
         }},
        {"a non-numeric value",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             CFDictionarySetValue(p, key("3"), key("loud"));
         }},
        {"a value beyond 32-bit float",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) { setNumber(p, "2", 1e300); }},
        {"a NaN",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             // As a double this is a proper CFNumber, so checking the entry's type alone would let
             // it in.
             setNumber(p, "0", std::numeric_limits<double>::quiet_NaN());
         }},
        {"an infinity",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             setNumber(p, "7", std::numeric_limits<double>::infinity());
         }},
        {"a negative infinity",
         [](CFMutableDictionaryRef, CFMutableDictionaryRef p) {
             setNumber(p, "4", -std::numeric_limits<double>::infinity());
         }},
        {"parameters not a dictionary",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             CFDictionarySetValue(s, key("parameters"), key("none"));
         }},
        {"parameters missing",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             CFDictionaryRemoveValue(s, key("parameters"));
         }},
        {"another component's state",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) { setNumber(s, "subtype", 1.0); }},
        {"an unknown version",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) { setNumber(s, "version", 1.0); }},
        {"a version that is not a number",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             // The text "0" is a string, so the entry is refused for its type even though it looks
             // like a number.
             CFDictionarySetValue(s, key("version"), key("0"));
         }},
        {"no type", [](CFMutableDictionaryRef s,
                       CFMutableDictionaryRef) { CFDictionaryRemoveValue(s, key("type")); }},
    };
    HostedUnit host;
    // The host holds kValues while each damaged copy carries 0.3 in the parameters left alone. A
    // restore that applied some controls before finding the damage would therefore show.
    for (AudioUnitParameterID id = 0; id < 8; ++id)
        ASSERT_EQ(host.setParameter(id, kValues[id]), noErr);
    {
        // The undamaged copy is accepted: the cases fail for their damage only.
        HostedUnit other;
        auto [state, params] = validState(other);
        EXPECT_EQ(restoreState(other, state), noErr);
        EXPECT_TRUE(bitsEqual(other.parameters(), std::vector<float>(8, 0.3f)));
        CFRelease(state);
    }
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        // Built anew for each case, because the damage is done in place and must not pile up.
        auto [state, params] = validState(host);
        tc.damage(state, params);
        EXPECT_EQ(restoreState(host, state), kAudioUnitErr_InvalidPropertyValue);
        EXPECT_TRUE(bitsEqual(host.parameters(), std::vector<float>(kValues, kValues + 8)));
        CFRelease(state);
    }
}

TEST(SavedState, CarriesThePresentPreset) {
    const sorvel::ControlSet& scoop = sorvel::product::kFactoryPresets[4].controls;
    struct Case {
        const char* what;
        SInt32 number;
        const char* name;
        std::vector<float> values;
    };
    const Case cases[] = {
        {"a factory preset", 4, "Scoop", std::vector<float>(scoop.value, scoop.value + 8)},
        {"a user preset", -1, "My Mix", std::vector<float>(kValues, kValues + 8)},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        HostedUnit source;
        // Factory presets are chosen by number alone. A user preset brings no values, so the
        // controls are set by hand before it is named.
        if (tc.number >= 0) {
            ASSERT_EQ(source.setPresentPreset(tc.number), noErr);
        } else {
            for (AudioUnitParameterID id = 0; id < 8; ++id)
                ASSERT_EQ(source.setParameter(id, kValues[id]), noErr);
            CFStringRef name = CFStringCreateWithCString(nullptr, tc.name, kCFStringEncodingUTF8);
            ASSERT_EQ(source.setPresentPreset(tc.number, name), noErr);
            CFRelease(name);
        }
        const OwnedState state = saveState(source);
        // Only a view of the state: the owner above keeps the dictionary and the entries read from
        // it alive, so none of them is released here.
        const auto dictionary = static_cast<CFDictionaryRef>(state.get());
        EXPECT_EQ(textOf(static_cast<CFStringRef>(CFDictionaryGetValue(dictionary, key("name")))),
                  tc.name);
        SInt32 number = 0;
        // CFNumberGetValue returns false when the conversion loses information, so this also
        // checks that the stored number fits in 32 bits as a whole number.
        ASSERT_TRUE(CFNumberGetValue(
            static_cast<CFNumberRef>(CFDictionaryGetValue(dictionary, key("preset-number"))),
            kCFNumberSInt32Type, &number));
        EXPECT_EQ(number, tc.number);

        // A fresh unit starts at -1 and "Untitled", so either case has to change its preset to
        // pass.
        HostedUnit target;
        ASSERT_EQ(restoreState(target, state.get()), noErr);
        EXPECT_TRUE(bitsEqual(target.parameters(), tc.values));
        EXPECT_EQ(target.presentPreset(), std::make_pair(tc.number, std::string(tc.name)));
    }
}

// A state's preset entries only label it: the controls restore whatever they say.
TEST(SavedState, PresetEntriesNeverStopARestore) {
    struct Case {
        const char* what;
        Damage edit;
        std::pair<SInt32, std::string> present; // after restoring
    };
    // The edited states come from a fresh unit, so they are labelled -1 and "Untitled". Without a
    // usable number the name still applies, as a user preset: -1 and "Untitled". Without a usable
    // name the label is ignored and the target keeps its own preset, 2 and "Air".
    const Case cases[] = {
        {"saved before the number was written",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             CFDictionaryRemoveValue(s, key("preset-number"));
         },
         {-1, "Untitled"}},
        {"a number that is not a whole one",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             setNumber(s, "preset-number", 2.5);
         },
         {-1, "Untitled"}},
        {"no name",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) {
             CFDictionaryRemoveValue(s, key("name"));
         },
         {2, "Air"}},
        {"a name that is not a string",
         [](CFMutableDictionaryRef s, CFMutableDictionaryRef) { setNumber(s, "name", 1.0); },
         {2, "Air"}},
    };
    HostedUnit source;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.what);
        auto [state, params] = validState(source);
        tc.edit(state, params);
        HostedUnit target;
        // Gives the target a preset of its own first, so that keeping it and taking the state's
        // label lead to different results.
        ASSERT_EQ(target.setPresentPreset(2), noErr);
        EXPECT_EQ(restoreState(target, state), noErr);
        // The 0.3 values arrive in each case, including those where the preset stays at "Air"
        // although its controls have been replaced.
        EXPECT_TRUE(bitsEqual(target.parameters(), std::vector<float>(8, 0.3f)));
        EXPECT_EQ(target.presentPreset(), tc.present);
        CFRelease(state);
    }
}

TEST(SavedState, NonDictionaryStatesAreRefused) {
    HostedUnit host;
    EXPECT_EQ(restoreState(host, nullptr), kAudioUnitErr_InvalidPropertyValue);
    // A string and a number are valid property list objects, so here the unit has to check the
    // type and not just for null.
    EXPECT_EQ(restoreState(host, key("state")), kAudioUnitErr_InvalidPropertyValue);
    const Float64 number = 0.5;
    CFNumberRef value = CFNumberCreate(nullptr, kCFNumberFloat64Type, &number);
    EXPECT_EQ(restoreState(host, value), kAudioUnitErr_InvalidPropertyValue);
    CFRelease(value);
    CFPropertyListRef state = nullptr;
    // Two bytes cannot hold a pointer, so the size given is too small for the property.
    EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_ClassInfo,
                                   kAudioUnitScope_Global, 0, &state, 2),
              kAudioUnitErr_InvalidPropertyValue);
    // The state is null here as well, yet the scope error is expected, so the scope has to be
    // judged before the value.
    EXPECT_EQ(AudioUnitSetProperty(host.unit(), kAudioUnitProperty_ClassInfo, kAudioUnitScope_Input,
                                   0, &state, sizeof state),
              kAudioUnitErr_InvalidScope);
    // 0.5 is the default of all eight controls, so none of the refused calls has touched them.
    EXPECT_TRUE(bitsEqual(host.parameters(), std::vector<float>(8, 0.5f)));
}

} // namespace
