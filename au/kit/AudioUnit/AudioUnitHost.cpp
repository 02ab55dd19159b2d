// Host-side Audio Unit calls: each argument becomes a parameter word of a
// call record that the Component Manager hands to the unit's entry routine.
#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/ComponentCallWords.h"

using componentcall::makeRecord;

namespace {

// Packs the arguments in the order given, which must be the order the entry routine reads them in.
// The unit itself is not packed; it only selects the receiver. Each argument's type is deduced, so
// a change to a public signature also changes what makeRecord is given.
template <typename... Args> OSStatus call(AudioUnit unit, SInt16 selector, Args... args) {
    // The record lives on this stack frame, so its address is good only until the call returns.
    ComponentParameters params = makeRecord(selector, args...);
    return CallComponentDispatch(unit, &params);
}

} // namespace

// No arguments, so the record is made from the selector alone.
OSStatus AudioUnitInitialize(AudioUnit unit) {
    return call(unit, kAudioUnitInitializeSelect);
}

OSStatus AudioUnitUninitialize(AudioUnit unit) {
    return call(unit, kAudioUnitUninitializeSelect);
}

// The results come back through the two pointers; the return value carries only the status.
OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                  AudioUnitElement element, UInt32* outDataSize,
                                  Boolean* outWritable) {
    return call(unit, kAudioUnitGetPropertyInfoSelect, id, scope, element, outDataSize,
                outWritable);
}

OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, void* outData, UInt32* ioDataSize) {
    return call(unit, kAudioUnitGetPropertySelect, id, scope, element, outData, ioDataSize);
}

// The size travels by value here, where AudioUnitGetProperty passes a pointer to it, because
// nothing is reported back.
OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                              AudioUnitElement element, const void* inData, UInt32 inDataSize) {
    return call(unit, kAudioUnitSetPropertySelect, id, scope, element, inData, inDataSize);
}

OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue* outValue) {
    return call(unit, kAudioUnitGetParameterSelect, id, scope, element, outValue);
}

// The value reaches makeRecord as a Float32: template deduction does not widen it to double as a
// variadic C call would.
OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                               AudioUnitElement element, AudioUnitParameterValue value,
                               UInt32 bufferOffsetInFrames) {
    return call(unit, kAudioUnitSetParameterSelect, id, scope, element, value,
                bufferOffsetInFrames);
}

OSStatus AudioUnitScheduleParameters(AudioUnit unit, const AudioUnitParameterEvent* events,
                                     UInt32 numEvents) {
    return call(unit, kAudioUnitScheduleParametersSelect, events, numEvents);
}

OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element) {
    return call(unit, kAudioUnitResetSelect, scope, element);
}

// Bus number and frame count are both UInt32, so swapping them would still compile. Keep this
// order in step with the argument list for kAudioUnitRenderSelect in AUPlugInFactory.
OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                         const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                         UInt32 inNumberFrames, AudioBufferList* ioData) {
    return call(unit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp, inOutputBusNumber,
                inNumberFrames, ioData);
}
