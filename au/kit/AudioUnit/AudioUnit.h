// Stand-in for the Audio Unit v2 interface (AUComponent.h and
// AudioUnitProperties.h): selectors, scopes, properties, parameter records,
// render callbacks, error codes and the host-side calls. Values are those of
// the published interface.
#pragma once

#include "au/kit/AudioUnit/AudioComponent.h"
#include "au/kit/AudioUnit/CoreAudioTypes.h"
#include "au/kit/CoreFoundation/CoreFoundation.h"
#include "au/kit/CoreServices/CoreServices.h"

// The same type as AudioComponentInstance, so what AudioComponentInstanceNew returns goes into the
// calls below without a cast.
typedef ComponentInstance AudioUnit;
typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;
typedef UInt32 AudioUnitParameterUnit;
typedef UInt32 AudioUnitParameterOptions;

inline constexpr OSType kAudioUnitType_Effect = FourCharCode("aufx");

// Goes into the call record to say which call it is. The fixed SInt16 type matches the parameter
// of a plug-in's Lookup, which returns null for a selector it does not support.
enum : SInt16 {
    kAudioUnitInitializeSelect = 1,
    kAudioUnitUninitializeSelect = 2,
    kAudioUnitGetPropertyInfoSelect = 3,
    kAudioUnitGetPropertySelect = 4,
    kAudioUnitSetPropertySelect = 5,
    kAudioUnitGetParameterSelect = 6,
    kAudioUnitSetParameterSelect = 7,
    kAudioUnitResetSelect = 9,
    kAudioUnitAddPropertyListenerSelect = 10,
    kAudioUnitRemovePropertyListenerSelect = 11,
    kAudioUnitRenderSelect = 14,
    kAudioUnitAddRenderNotifySelect = 15,
    kAudioUnitRemoveRenderNotifySelect = 16,
    kAudioUnitScheduleParametersSelect = 17,
};

// All are negative, so none can be confused with noErr or with the positive answer 1 of a can-do
// call. AUElement throws its code as an OSStatus, while PullInput returns
// kAudioUnitErr_NoConnection for a bus without a source.
enum : OSStatus {
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_CannotDoInCurrentContext = -10863,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_PropertyNotInUse = -10850,
    kAudioUnitErr_Initialized = -10849,
};

// A scope and an element together name the target of a call: the element is an index within the
// scope, so input 0 and output 0 are different buses.
enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
};

// The ID alone tells both sides what the untyped data of a property call points to, so host and
// unit must agree on the type and its byte size for each ID. kAudioUnitProperty_MakeConnection,
// for one, carries an AudioUnitConnection, and kAudioUnitProperty_SetRenderCallback an
// AURenderCallbackStruct.
enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,
    kAudioUnitProperty_MakeConnection = 1,
    kAudioUnitProperty_SampleRate = 2,
    kAudioUnitProperty_ParameterList = 3,
    kAudioUnitProperty_ParameterInfo = 4,
    kAudioUnitProperty_StreamFormat = 8,
    kAudioUnitProperty_ElementCount = 11,
    kAudioUnitProperty_Latency = 12,
    kAudioUnitProperty_SupportedNumChannels = 13,
    kAudioUnitProperty_MaximumFramesPerSlice = 14,
    kAudioUnitProperty_ParameterValueStrings = 16,
    kAudioUnitProperty_TailTime = 20,
    kAudioUnitProperty_BypassEffect = 21,
    kAudioUnitProperty_LastRenderError = 22,
    kAudioUnitProperty_SetRenderCallback = 23,
    kAudioUnitProperty_FactoryPresets = 24,
    kAudioUnitProperty_InPlaceProcessing = 29,
    kAudioUnitProperty_PresentPreset = 36,
};

// Single bits that can be combined: pre-render is 4, post-render 8 and silence 16. Render calls
// pass them by pointer, so the callee can change them for its caller.
enum : AudioUnitRenderActionFlags {
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
};

enum : AudioUnitParameterUnit { kAudioUnitParameterUnit_Generic = 0 };

// Some of these bits say which fields of AudioUnitParameterInfo hold something. The unsigned base
// type is needed because 1u << 31 does not fit a signed 32-bit integer.
enum : AudioUnitParameterOptions {
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,
    kAudioUnitParameterFlag_HasClump = 1u << 20,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

struct AudioUnitParameterInfo {
    // Room for 51 bytes of text and the closing zero.
    char name[52];
    CFStringRef unitName;
    // Has a meaning only with kAudioUnitParameterFlag_HasClump set.
    UInt32 clumpID;
    // Read this only with kAudioUnitParameterFlag_HasCFNameString set. With
    // kAudioUnitParameterFlag_CFNameRelease also set, the receiver must release the string.
    CFStringRef cfNameString;
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    AudioUnitParameterOptions flags;
};

// Supplies inNumberFrames frames for one input bus. PullInput passes its element as inBusNumber
// and returns the callback's status unchanged. The buffers in ioData may arrive without memory
// when the bus keeps none, and then the callback has to supply the pointers.
typedef OSStatus (*AURenderCallback)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                     const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber,
                                     UInt32 inNumberFrames, AudioBufferList* ioData);

struct AURenderCallbackStruct {
    // A null callback given to SetInputCallback leaves the bus without input.
    AURenderCallback inputProc;
    void* inputProcRefCon;
};

struct AudioUnitConnection {
    // Null breaks the connection in AUInputElement::SetConnection.
    AudioUnit sourceAudioUnit;
    // Becomes the output bus number when PullInput renders the source; destInputNumber plays no
    // part in that call.
    UInt32 sourceOutputNumber;
    UInt32 destInputNumber;
};

// One supported pairing of input and output channel counts. The counts are signed because negative
// values serve as wildcards: {1, 2} is mono to stereo, while {-1, -1} takes any count that is
// equal on both sides.
struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

// A preset as hosts list and choose it: a number of 0 or more is a factory
// preset, a negative one a user preset known by its name only.
struct AUPreset {
    SInt32 presetNumber;
    CFStringRef presetName;
};

typedef UInt32 AUParameterEventType;
enum : AUParameterEventType { kParameterEvent_Immediate = 1, kParameterEvent_Ramped = 2 };

// eventType decides which union member is valid: immediate for kParameterEvent_Immediate, ramp for
// kParameterEvent_Ramped. Check it before reading eventValues, as both members share the same
// memory.
struct AudioUnitParameterEvent {
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID parameter;
    AUParameterEventType eventType;
    union {
        struct {
            // Signed, so a ramp can have begun before the current slice: with an offset of -512
            // and a duration of 1000 frames, 488 frames are still to come.
            SInt32 startBufferOffset;
            UInt32 durationInFrames;
            AudioUnitParameterValue startValue;
            AudioUnitParameterValue endValue;
        } ramp;
        struct {
            // Unsigned, unlike the ramp's offset: a single change cannot lie before the slice.
            UInt32 bufferOffset;
            AudioUnitParameterValue value;
        } immediate;
    } eventValues;
};

// Host-side calls. Each builds a call record and sends it through the
// Component Manager to the instance's entry routine.
OSStatus AudioUnitInitialize(AudioUnit unit);
OSStatus AudioUnitUninitialize(AudioUnit unit);
// Gives the byte size to reserve before AudioUnitGetProperty is called for data of varying length.
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, UInt32* outDataSize,
                                  Boolean* outWritable);
// ioDataSize goes in as the capacity of outData and comes back as the bytes written, so set it
// again before reusing it.
OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* outData, UInt32* ioDataSize);
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* inData, UInt32 inDataSize);
OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue);
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value,
                               UInt32 bufferOffsetInFrames);
// numEvents counts records, not bytes.
OSStatus AudioUnitScheduleParameters(AudioUnit unit, const AudioUnitParameterEvent* events,
                                     UInt32 numEvents);
OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element);
// inOutputBusNumber is a bus of the unit being called, which in a connection is the source's
// output and not the receiver's input.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                         UInt32 inNumberFrames, AudioBufferList* ioData);
