/*
 * Connects the product's tables of parameters and factory presets to the Audio Unit kit.
 * Construction creates the global controls and fills them with the table defaults; Initialize then
 * lets the base class set up and resets the kernels before rendering. Host changes and factory
 * presets both go through the five-argument SetParameter, which turns away non-finite values
 * before the base class stores anything. Parameter ids and preset numbers index the tables
 * directly, so they are range-checked before use.
 */
#include "au/sorvel.h"

#include "au/factory_presets.h"
#include "au/parameter_names.h"
#include "product/identity.h"
#include "product/parameters.h"

#include <array>

namespace sorvel::au {

using sorvel::kNumParameters;
using sorvel::kParameterTable;
using sorvel::product::kFactoryPresets;
using sorvel::product::kNumFactoryPresets;

namespace {

constexpr AudioUnitParameterOptions kReadWrite =
    kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable;

// The engine adds no delay and keeps no ringing after input stops.
constexpr Float64 kLatencySamples = 0.0;
constexpr Float64 kTailSamples = 0.0;

// Audio Units show a value through its unit; the generic unit is the plain number.
constexpr AudioUnitParameterUnit unitFor(sorvel::ValueDisplay display) {
    // There is no default label, so compilers that warn about unhandled enumerators point here
    // when a new display kind is added.
    switch (display) {
    case sorvel::ValueDisplay::kNormalisedValue:
        break;
    }
    return kAudioUnitParameterUnit_Generic;
}

} // namespace

Sorvel::Sorvel(ComponentInstance instance) : AUEffectBase(instance, true) {
    // The order matters: the elements are created, the global one gets its indexed parameters, and
    // only then are there slots for the defaults.
    CreateElements();
    Globals()->UseIndexedParameters(kNumParameters);
    // This two-argument SetParameter is the base class's. It is visible only through the
    // using-declaration in the class, as the override would otherwise hide it.
    for (AudioUnitParameterID id = 0; id < AudioUnitParameterID(kNumParameters); ++id)
        SetParameter(id, kParameterTable[id].defaultValue);
}

Sorvel::~Sorvel() = default;

OSStatus Sorvel::Version() {
    return OSStatus(sorvel::product::kAuComponentVersion);
}

OSStatus Sorvel::Initialize() {
    // The base class goes first because it creates the kernels through NewKernel; a Reset before
    // that would miss them. Its failure status is returned as it is, with no reset.
    const OSStatus status = AUEffectBase::Initialize();
    if (status == noErr)
        Reset(kAudioUnitScope_Global, 0); // every kernel starts fresh before any render
    return status;
}

OSStatus Sorvel::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, UInt32& outDataSize,
                                 Boolean& outWritable) {
    return AUEffectBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus Sorvel::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             void* outData) {
    return AUEffectBase::GetProperty(id, scope, element, outData);
}

OSStatus Sorvel::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                  AudioUnitParameterInfo& info) {
    info.flags = kReadWrite; // set before the checks, as hosts may read it on failure
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidParameter;
    // The id is unsigned, so this one comparison leaves only 0 to 7, which makes the name lookup
    // and the table index below valid.
    if (id >= AudioUnitParameterID(kNumParameters))
        return kAudioUnitErr_InvalidParameter;
    // The name is an immortal constant, so it is handed out without a retain, and a host that
    // releases it changes nothing.
    const CFStringRef name = ParameterName(sorvel::ParameterIndex(id));
    info.cfNameString = name;
    info.flags |= kAudioUnitParameterFlag_HasCFNameString;
    CFStringGetCString(name, info.name, sizeof info.name, kCFStringEncodingUTF8);
    const sorvel::ParameterDescription& parameter = kParameterTable[id];
    info.unit = unitFor(parameter.display);
    info.minValue = parameter.minimum;
    info.maxValue = parameter.maximum;
    info.defaultValue = parameter.defaultValue;
    return noErr;
}

OSStatus Sorvel::SetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                              AudioUnitElement element, AudioUnitParameterValue value,
                              UInt32 bufferOffsetInFrames) {
    // Checked before the base class is called, so a refused value never replaces the stored one.
    // Preset values pass through here too.
    if (!isFiniteControl(value))
        return kAudioUnitErr_InvalidParameter;
    return AUEffectBase::SetParameter(id, scope, element, value, bufferOffsetInFrames);
}

OSStatus Sorvel::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    return kAudioUnitErr_InvalidProperty; // continuous controls: no value names
}

OSStatus Sorvel::GetPresets(CFArrayRef* outData) const {
    // A null outData only asks whether there are presets; noErr is the yes, and no array is made.
    if (outData == nullptr)
        return noErr;
    // A local list is enough because CFArrayCreate copies the pointers. The records they point at
    // are not locals and stay valid after the return. The caller owns the new array and releases
    // it.
    std::array<const void*, kNumFactoryPresets> records{};
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = &kFactoryPresetRecords[i];
    // No call-backs: the records are the unit's, for the array to point at only.
    *outData = CFArrayCreate(kCFAllocatorDefault, records.data(), CFIndex(records.size()), nullptr);
    return noErr;
}

OSStatus Sorvel::NewFactoryPresetSet(const AUPreset& newFactoryPreset) {
    const SInt32 number = newFactoryPreset.presetNumber;
    // The number is signed and indexes both preset tables, so negative numbers, which Audio Units
    // use for user presets, are refused here as well as those past the end.
    if (number < 0 || number >= kNumFactoryPresets)
        return kAudioUnitErr_InvalidPropertyValue;
    const sorvel::ControlSet& controls = kFactoryPresets[number].controls;
    for (AudioUnitParameterID id = 0; id < AudioUnitParameterID(kNumParameters); ++id) {
        // Stops at the first refusal: if id 3 fails, controls 0 to 2 already have the preset's
        // values and the current preset is still the old one.
        const OSStatus status = SetParameter(id, kAudioUnitScope_Global, 0, controls.value[id], 0);
        if (status != noErr)
            return status;
    }
    // Reached only when every control was accepted, so the unit does not report a preset it
    // applied in part.
    SetAFactoryPresetAsCurrent(kFactoryPresetRecords[size_t(number)]);
    return noErr;
}

Float64 Sorvel::GetLatency() {
    // Samples become seconds: a latency of 48 samples at 48000 Hz would give 0.001. With the
    // constant at zero the result is 0 at any positive rate.
    return kLatencySamples * (1.0 / GetSampleRate());
}

Float64 Sorvel::GetTailTime() {
    return kTailSamples * (1.0 / GetSampleRate());
}

// True although the tail is zero, so that a host can take the zero as a stated answer.
bool Sorvel::SupportsTail() {
    return true;
}

// Makes a kernel with its own engine, so channels share no filter state. The pointer is handed to
// the caller and not kept here.
AUKernelBase* Sorvel::NewKernel() {
    return new SorvelKernel(this);
}

} // namespace sorvel::au
