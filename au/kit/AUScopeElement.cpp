/*
 * Holds the parameters, stream format and input source of a unit's buses, and pulls audio into
 * them. A scope owns its elements, which the creator makes one per index. An input element uses
 * one source at a time, and PullInput chooses the buffer list to suit that source before calling
 * it. AllocateBuffer works from the format held at that moment, so set the format first.
 */
#include "au/kit/AUScopeElement.h"

void AUElement::UseIndexedParameters(int numberOfParameters) {
    const UInt32 count = numberOfParameters > 0 ? UInt32(numberOfParameters) : 0;
    // Filled before it replaces the old array, so earlier values are dropped. A count of 0 or less
    // leaves no valid ID.
    auto parameters = std::make_unique<std::atomic<AudioUnitParameterValue>[]>(count);
    for (UInt32 i = 0; i < count; ++i)
        parameters[i].store(0.0f, std::memory_order_relaxed);
    mParameters = std::move(parameters);
    mNumParameters = count;
}

AudioUnitParameterValue AUElement::GetParameter(AudioUnitParameterID id) const {
    if (id >= mNumParameters)
        throw OSStatus(kAudioUnitErr_InvalidParameter);
    return mParameters[id].load(std::memory_order_relaxed);
}

void AUElement::SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value) {
    if (id >= mNumParameters)
        throw OSStatus(kAudioUnitErr_InvalidParameter);
    mParameters[id].store(value, std::memory_order_relaxed);
}

AUIOElement::AUIOElement(AUBase* audioUnit)
    : AUElement(audioUnit),
      mStreamFormat(kAUDefaultSampleRate, 2, CAStreamBasicDescription::kPCMFormatFloat32, false) {}

OSStatus AUIOElement::SetStreamFormat(const CAStreamBasicDescription& format) {
    // Stored unchecked; memory allocated for the old format is left as it is.
    mStreamFormat = format;
    return noErr;
}

void AUIOElement::AllocateBuffer(UInt32 maxFrames) {
    mIOBuffer.Allocate(mStreamFormat, maxFrames, mWillAllocate);
}

void AUInputElement::SetConnection(const AudioUnitConnection& connection) {
    if (connection.sourceAudioUnit == nullptr) {
        // mConnection keeps its old record, but it is not read while the bus is inactive.
        mInputType = kNoInput;
    } else {
        mConnection = connection;
        mInputType = kFromConnection;
    }
}

void AUInputElement::SetInputCallback(AURenderCallback proc, void* refCon) {
    mInputProc = proc;
    mInputProcRefCon = refCon;
    mInputType = proc == nullptr ? kNoInput : kFromCallback;
}

OSStatus AUInputElement::PullInput(AudioUnitRenderActionFlags& ioActionFlags,
                                   const AudioTimeStamp& timeStamp, AudioUnitElement element,
                                   UInt32 frames) {
    if (!IsActive())
        return kAudioUnitErr_NoConnection;
    // A connected unit hands over its own buffers; a callback gets this bus's
    // memory to fill unless the bus keeps none.
    AudioBufferList& list = (HasConnection() || !WillAllocateBuffer()) ? PrepareNullBuffer(frames)
                                                                       : PrepareBuffer(frames);
    // The source renders its own output bus, whereas a callback is told this bus's number.
    if (HasConnection())
        return AudioUnitRender(mConnection.sourceAudioUnit, &ioActionFlags, &timeStamp,
                               mConnection.sourceOutputNumber, frames, &list);
    return mInputProc(mInputProcRefCon, &ioActionFlags, &timeStamp, element, frames, &list);
}

void AUScope::Initialize(AUElementCreator* creator, AudioUnitScope scope, UInt32 numElements) {
    mScope = scope;
    // Destroys the old elements, so pointers from GetElement do not outlive a second call.
    mElements.clear();
    for (UInt32 i = 0; i < numElements; ++i)
        mElements.emplace_back(creator->CreateElement(scope, i));
}

AUIOElement* AUScope::GetIOElement(UInt32 index) const {
    // Null both for an index out of range and for an element that is not an I/O element.
    return dynamic_cast<AUIOElement*>(GetElement(index));
}
