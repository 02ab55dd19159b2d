// Saved state (kAudioUnitProperty_ClassInfo). The dictionary holds the
// component's identity, the present preset's "name" and "preset-number", and
// a "parameters" dictionary that maps each global parameter ID, written in
// decimal, to its value. Restoring checks the whole state first, so a damaged
// one changes nothing.
#include "au/kit/AUBase.h"

#include <cfloat>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// SaveState writes this number and RestoreState demands an exact match, so raising it makes states
// saved under the earlier number fail to load.
const SInt32 kStateVersion = 0;

// Deleter for Owned. unique_ptr skips it for a null pointer, which matters because CFRelease must
// not be given null.
struct Released {
    void operator()(CFTypeRef object) const { CFRelease(object); }
};
// Holds one reference and gives it up at scope exit. Use it for results of Create or Copy calls;
// wrapping a borrowed pointer, such as one from CFDictionaryGetValue, would release it once too
// often. The pointer is stripped from the CF type because unique_ptr adds it back.
template <typename T> using Owned = std::unique_ptr<std::remove_pointer_t<T>, Released>;

// Saving and restoring both build their keys here, so the spelling has to stay the same: ID 12
// becomes "12". A 32-bit ID has at most ten digits, which fits the 16 bytes with the terminator.
// The caller owns the returned string.
CFStringRef ParameterKey(AudioUnitParameterID id) {
    char text[16];
    std::snprintf(text, sizeof text, "%u", unsigned(id));
    return CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
}

void SetNumber(CFMutableDictionaryRef dictionary, CFStringRef key, SInt32 value) {
    // The dictionary retains the number through its value callbacks, so dropping this reference on
    // return leaves it alive there.
    Owned<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value));
    CFDictionarySetValue(dictionary, key, number.get());
}

bool NumberEquals(CFDictionaryRef dictionary, CFStringRef key, SInt32 expected) {
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    SInt32 number = 0;
    // The tests run left to right: the type must be known before the cast, and CFNumberGetValue
    // reports failure when the stored number does not convert exactly to 32 bits. A stored 1.5
    // therefore equals no expected value.
    return value != nullptr && CFGetTypeID(value) == CFNumberGetTypeID() &&
           CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number) &&
           number == expected;
}

// States saved before the number was written restore as user presets.
SInt32 PresetNumberOf(CFDictionaryRef state) {
    CFTypeRef value = CFDictionaryGetValue(state, CFSTR("preset-number"));
    SInt32 number = -1;
    // A failed conversion may already have put an approximation into `number`, hence the literal
    // -1 in the return below.
    if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID() ||
        !CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt32Type, &number))
        return -1;
    return number;
}

struct Identity {
    SInt32 type, subtype, manufacturer;
};

Identity IdentityOf(ComponentInstance instance) {
    ComponentDescription description{};
    GetComponentInfo(GetComponentOfInstance(instance), &description);
    // The codes are unsigned, and the cast to SInt32 is the same for saving and restoring, so
    // equal codes still compare equal when their top bit is set.
    return {SInt32(description.componentType), SInt32(description.componentSubType),
            SInt32(description.componentManufacturer)};
}

} // namespace

OSStatus AUBase::SaveState(CFPropertyListRef* outData) {
    if (outData == nullptr)
        return paramErr;
    const Identity identity = IdentityOf(GetComponentInstance());
    Owned<CFMutableDictionaryRef> state(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    SetNumber(state.get(), CFSTR("version"), kStateVersion);
    SetNumber(state.get(), CFSTR("type"), identity.type);
    SetNumber(state.get(), CFSTR("subtype"), identity.subtype);
    SetNumber(state.get(), CFSTR("manufacturer"), identity.manufacturer);
    // The preset's name arrives with a reference that this method must give up; the wrapper does
    // so after the dictionary has taken its own.
    const AUPreset present = CopyPresentPreset();
    Owned<CFStringRef> presentName(present.presetName);
    CFDictionarySetValue(state.get(), CFSTR("name"), presentName.get());
    SetNumber(state.get(), CFSTR("preset-number"), present.presetNumber);

    Owned<CFMutableDictionaryRef> parameters(CFDictionaryCreateMutable(
        kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    AUElement* globals = Globals();
    // IDs are taken to run from 0 to the count minus one without gaps. RestoreState walks the same
    // range.
    for (UInt32 id = 0; id < globals->GetNumberOfParameters(); ++id) {
        const Float32 value = globals->GetParameter(id);
        Owned<CFStringRef> key(ParameterKey(id));
        Owned<CFNumberRef> number(
            CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat32Type, &value));
        CFDictionarySetValue(parameters.get(), key.get(), number.get());
    }
    CFDictionarySetValue(state.get(), CFSTR("parameters"), parameters.get());
    *outData = state.release();
    return noErr;
}

// Every refusal returns before the first SetParameter call. Keep new checks above that loop, or a
// rejected state could leave the controls half changed.
OSStatus AUBase::RestoreState(CFPropertyListRef data) {
    if (data == nullptr || CFGetTypeID(data) != CFDictionaryGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;
    const auto state = static_cast<CFDictionaryRef>(data);
    const Identity identity = IdentityOf(GetComponentInstance());
    if (!NumberEquals(state, CFSTR("version"), kStateVersion) ||
        !NumberEquals(state, CFSTR("type"), identity.type) ||
        !NumberEquals(state, CFSTR("subtype"), identity.subtype) ||
        !NumberEquals(state, CFSTR("manufacturer"), identity.manufacturer))
        return kAudioUnitErr_InvalidPropertyValue;

    CFTypeRef parametersValue = CFDictionaryGetValue(state, CFSTR("parameters"));
    if (parametersValue == nullptr || CFGetTypeID(parametersValue) != CFDictionaryGetTypeID())
        return kAudioUnitErr_InvalidPropertyValue;
    const auto parameters = static_cast<CFDictionaryRef>(parametersValue);
    AUElement* globals = Globals();
    const UInt32 count = globals->GetNumberOfParameters();
    // Every ID present once and nothing else: equal counts plus all IDs found.
    if (CFDictionaryGetCount(parameters) != CFIndex(count))
        return kAudioUnitErr_InvalidPropertyValue;
    // Values are gathered here first, so a bad entry for ID 2 is found while IDs 0 and 1 still
    // have their old settings.
    std::vector<Float32> values(count);
    // With three parameters, the keys "0", "1" and "7" pass the count test but are refused here,
    // because "2" is not found.
    for (UInt32 id = 0; id < count; ++id) {
        Owned<CFStringRef> key(ParameterKey(id));
        CFTypeRef value = CFDictionaryGetValue(parameters, key.get());
        if (value == nullptr || CFGetTypeID(value) != CFNumberGetTypeID())
            return kAudioUnitErr_InvalidPropertyValue;
        // Reading as a double keeps an oversized number visible: 1e39 is still finite here and is
        // refused by the range test, whereas a direct read as a float would have lost it.
        Float64 number = 0.0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberFloat64Type, &number);
        // A NaN or an infinity is damage, as is a value no 32-bit float holds.
        const bool finite = number - number == 0.0;
        // NaN and infinity both give NaN when subtracted from themselves, and NaN equals nothing.
        // The test depends on IEEE arithmetic, so compiling with fast-math options could remove
        // it.
        if (!finite || number > FLT_MAX || number < -FLT_MAX)
            return kAudioUnitErr_InvalidPropertyValue;
        values[id] = static_cast<Float32>(number);
    }
    for (UInt32 id = 0; id < count; ++id)
        globals->SetParameter(id, values[id]);
    // The name labels the state only: one that is missing or no string leaves
    // the present preset as it is rather than refusing the controls.
    CFTypeRef name = CFDictionaryGetValue(state, CFSTR("name"));
    // The type test must come before the cast. The string still belongs to `state`; no reference
    // is taken here.
    if (name != nullptr && CFGetTypeID(name) == CFStringGetTypeID())
        SetAFactoryPresetAsCurrent({PresetNumberOf(state), static_cast<CFStringRef>(name)});
    return noErr;
}
