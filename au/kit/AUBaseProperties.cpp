// The standard properties every unit answers before its own ones.
#include "au/kit/AUBase.h"

#include <cstring>

namespace {

// Copies bytes instead of casting the pointer, so the host's data needs no particular alignment. T
// must be trivially copyable, and the caller must have checked that enough bytes are there.
template <typename T> T ReadValue(const void* data) {
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

template <typename T> void WriteValue(void* data, const T& value) {
    std::memcpy(data, &value, sizeof value);
}

bool IsIOScope(AudioUnitScope scope) {
    return scope == kAudioUnitScope_Input || scope == kAudioUnitScope_Output;
}

} // namespace

// This and the two methods below are what a unit overrides for its own properties. The dispatchers
// reach them only through their default cases, so an override can't replace a standard property.
OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, UInt32&,
                                 Boolean&) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::GetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, void*) {
    return kAudioUnitErr_InvalidProperty;
}

OSStatus AUBase::SetProperty(AudioUnitPropertyID, AudioUnitScope, AudioUnitElement, const void*,
                             UInt32) {
    return kAudioUnitErr_InvalidProperty;
}

// Acts as the gate for reading and writing: the get selector and DispatchSetProperty both call it
// first, and the value code relies on its checks. A wrong scope is mostly returned as a status,
// while a missing element is thrown by the lookup.
OSStatus AUBase::DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                         AudioUnitElement element, UInt32& outDataSize,
                                         Boolean& outWritable) {
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(CFPropertyListRef);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_MakeConnection:
    case kAudioUnitProperty_SetRenderCallback:
        if (scope != kAudioUnitScope_Input)
            return kAudioUnitErr_InvalidScope;
        // Called only for its check: it throws if there is no such input bus, and the result is
        // dropped.
        GetInput(element);
        outDataSize = id == kAudioUnitProperty_MakeConnection ? sizeof(AudioUnitConnection)
                                                              : sizeof(AURenderCallbackStruct);
        outWritable = true;
        return noErr;
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat:
        if (!IsIOScope(scope))
            return kAudioUnitErr_InvalidScope;
        // As above, the lookup is there to throw for a missing bus before a size is reported.
        GetIOElement(scope, element);
        outDataSize = id == kAudioUnitProperty_SampleRate ? sizeof(Float64)
                                                          : sizeof(AudioStreamBasicDescription);
        outWritable = StreamFormatWritable(scope, element);
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        UInt32 count = 0;
        // The null list asks for the count alone. Three parameters make 12 bytes, since an ID
        // takes 4.
        const OSStatus status = GetParameterList(scope, nullptr, count);
        outDataSize = count * UInt32(sizeof(AudioUnitParameterID));
        outWritable = false;
        return status;
    }
    case kAudioUnitProperty_ParameterInfo:
        // Any scope: the unit's GetParameterInfo decides what it describes.
        outDataSize = sizeof(AudioUnitParameterInfo);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_ElementCount:
        // Called to throw on an unknown scope; the scope itself is not needed for the size.
        GetScope(scope);
        outDataSize = sizeof(UInt32);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_Latency:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(Float64);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_TailTime:
        // Tested before the scope, so a unit without a tail reports the property as missing in
        // whatever scope the host asks.
        if (!SupportsTail())
            return kAudioUnitErr_InvalidProperty;
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(Float64);
        outWritable = false;
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // No published layouts means the property does not exist, rather than existing with size
        // 0. Two layouts give 8 bytes, as each holds two 16-bit counts.
        const UInt32 count = SupportedNumChannels(nullptr);
        if (count == 0)
            return kAudioUnitErr_InvalidProperty;
        outDataSize = count * UInt32(sizeof(AUChannelInfo));
        outWritable = false;
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        // Matches the refusal in DispatchSetProperty, so hosts that ask first get the same answer
        // as hosts that just try.
        outWritable = !IsInitialized();
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings: {
        // The element word carries the parameter ID for this property. The null pointer asks only
        // whether that parameter has strings, so no array is made.
        const OSStatus status = GetParameterValueStrings(scope, element, nullptr);
        if (status != noErr)
            return status;
        outDataSize = sizeof(CFArrayRef);
        outWritable = false;
        return noErr;
    }
    case kAudioUnitProperty_FactoryPresets: {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // With null this only asks whether there are presets, so there is no array to release.
        const OSStatus status = GetPresets(nullptr);
        if (status != noErr)
            return status;
        outDataSize = sizeof(CFArrayRef);
        outWritable = false;
        return noErr;
    }
    case kAudioUnitProperty_PresentPreset:
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(AUPreset);
        outWritable = true;
        return noErr;
    default:
        return GetPropertyInfo(id, scope, element, outDataSize, outWritable);
    }
}

// Expects DispatchGetPropertyInfo to have succeeded for the same property, scope and element, and
// outData to hold the size it gave. Little is checked again here.
OSStatus AUBase::DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, void* outData) {
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        return SaveState(static_cast<CFPropertyListRef*>(outData));
    case kAudioUnitProperty_MakeConnection:
    case kAudioUnitProperty_SetRenderCallback:
        return kAudioUnitErr_InvalidProperty; // write-only
    case kAudioUnitProperty_SampleRate:
        WriteValue(outData, GetStreamFormat(scope, element).mSampleRate);
        return noErr;
    case kAudioUnitProperty_StreamFormat:
        // Converted to the plain structure first, so that exactly the bytes of the announced size
        // are written.
        WriteValue(outData, AudioStreamBasicDescription(GetStreamFormat(scope, element)));
        return noErr;
    case kAudioUnitProperty_ParameterList: {
        // The count is needed only for the call; the host already has it through the property's
        // size.
        UInt32 count = 0;
        return GetParameterList(scope, static_cast<AudioUnitParameterID*>(outData), count);
    }
    case kAudioUnitProperty_ParameterInfo:
        // The host's record is passed on as it is: the unit fills what it knows.
        return GetParameterInfo(scope, element, *static_cast<AudioUnitParameterInfo*>(outData));
    case kAudioUnitProperty_ElementCount:
        WriteValue(outData, GetScope(scope).GetNumberOfElements());
        return noErr;
    case kAudioUnitProperty_Latency:
        WriteValue(outData, GetLatency());
        return noErr;
    case kAudioUnitProperty_TailTime:
        WriteValue(outData, GetTailTime());
        return noErr;
    case kAudioUnitProperty_SupportedNumChannels: {
        const AUChannelInfo* info = nullptr;
        const UInt32 count = SupportedNumChannels(&info);
        // A null table writes nothing. Otherwise the count must match the one given when the size
        // was asked for, or the copy would not fit the host's buffer.
        if (info != nullptr)
            std::memcpy(outData, info, count * sizeof(AUChannelInfo));
        return noErr;
    }
    case kAudioUnitProperty_MaximumFramesPerSlice:
        WriteValue(outData, mMaxFramesPerSlice);
        return noErr;
    case kAudioUnitProperty_ParameterValueStrings:
        return GetParameterValueStrings(scope, element, static_cast<CFArrayRef*>(outData));
    case kAudioUnitProperty_FactoryPresets: {
        CFArrayRef presets = nullptr;
        const OSStatus status = GetPresets(&presets);
        if (status == noErr)
            WriteValue(outData, presets);
        return status;
    }
    case kAudioUnitProperty_PresentPreset:
        // The copy comes with a retained name, and writing it out passes that reference to the
        // host, which has to release it.
        WriteValue(outData, CopyPresentPreset());
        return noErr;
    default:
        return GetProperty(id, scope, element, outData);
    }
}

// Checks the property and the size first, then reads the value into a local copy before acting on
// it. Because the gate runs first, the cases below can rely on a valid scope and bus.
OSStatus AUBase::DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, const void* inData,
                                     UInt32 inDataSize) {
    UInt32 size = 0;
    Boolean writable = false;
    OSStatus status = DispatchGetPropertyInfo(id, scope, element, size, writable);
    if (status != noErr)
        return status;
    // Only too little data is refused. Extra bytes are ignored by the standard properties, while
    // the unit's own SetProperty receives the full size.
    if (inData == nullptr || inDataSize < size)
        return kAudioUnitErr_InvalidPropertyValue;
    switch (id) {
    case kAudioUnitProperty_ClassInfo:
        return RestoreState(ReadValue<CFPropertyListRef>(inData));
    case kAudioUnitProperty_MakeConnection: {
        const auto connection = ReadValue<AudioUnitConnection>(inData);
        // The record names its destination input as well as the call does, and the two must agree.
        // A record for input 1 set on element 0 is refused.
        if (connection.destInputNumber != element)
            return kAudioUnitErr_InvalidPropertyValue;
        GetInput(element)->SetConnection(connection);
        return noErr;
    }
    case kAudioUnitProperty_SetRenderCallback: {
        const auto callback = ReadValue<AURenderCallbackStruct>(inData);
        GetInput(element)->SetInputCallback(callback.inputProc, callback.inputProcRefCon);
        return noErr;
    }
    case kAudioUnitProperty_SampleRate:
    case kAudioUnitProperty_StreamFormat: {
        // Copied by value, because GetStreamFormat returns a reference to the element's format,
        // and ChangeStreamFormat needs the old values while it replaces them.
        const CAStreamBasicDescription previous = GetStreamFormat(scope, element);
        CAStreamBasicDescription format = previous;
        // A new rate touches one field: going from 44100 to 48000 keeps the channel count and
        // sample layout. Both properties then share the same checks.
        if (id == kAudioUnitProperty_SampleRate)
            format.mSampleRate = ReadValue<Float64>(inData);
        else
            format = ReadValue<AudioStreamBasicDescription>(inData);
        if (!ValidFormat(scope, element, format))
            return kAudioUnitErr_FormatNotSupported;
        // Comes before the writable test so that setting the current format again succeeds even on
        // an initialized unit. The comparison is by bytes, so a difference in the reserved field
        // also counts as a change.
        if (std::memcmp(&previous, &format, sizeof(AudioStreamBasicDescription)) == 0)
            return noErr;
        if (!StreamFormatWritable(scope, element))
            return kAudioUnitErr_PropertyNotWritable;
        return ChangeStreamFormat(scope, element, previous, format);
    }
    case kAudioUnitProperty_MaximumFramesPerSlice: {
        const auto frames = ReadValue<UInt32>(inData);
        // A slice of 0 frames would make the buffers useless, as DoRender would refuse every call
        // with frames in it.
        if (frames == 0)
            return kAudioUnitErr_InvalidPropertyValue;
        // Repeating the present value is accepted while the unit is initialized, since nothing has
        // to change.
        if (frames == mMaxFramesPerSlice)
            return noErr;
        // Changing it would reallocate buffers the render thread may be using.
        if (IsInitialized())
            return kAudioUnitErr_Initialized;
        // Only the number is stored; the next DoInitialize allocates the buffers to match.
        mMaxFramesPerSlice = frames;
        return noErr;
    }
    case kAudioUnitProperty_PresentPreset: {
        const auto preset = ReadValue<AUPreset>(inData);
        // The sign tells the kinds apart: 0 and up go to the unit, which applies its own preset,
        // while -1 and other negative numbers are user presets handled below.
        if (preset.presetNumber >= 0)
            return NewFactoryPresetSet(preset);
        // A user preset is a name only: the controls stay as they are.
        if (preset.presetName == nullptr || CFGetTypeID(preset.presetName) != CFStringGetTypeID())
            return kAudioUnitErr_InvalidPropertyValue;
        // Retains the name, so the host may release its own reference after this call.
        SetAFactoryPresetAsCurrent(preset);
        return noErr;
    }
    default:
        // Read-only standard properties, such as the latency, have no case above and stop here, so
        // SetProperty is called only for the unit's own writable ones.
        if (!writable)
            return kAudioUnitErr_PropertyNotWritable;
        status = SetProperty(id, scope, element, inData, inDataSize);
        return status;
    }
}
