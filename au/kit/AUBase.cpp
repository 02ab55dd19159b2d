/*
 * Carries a unit from construction through initialization and rendering to cleanup, and resolves
 * scope and element numbers for the calls in between. Elements must exist before anything looks
 * them up, and buffers are allocated only once Initialize has succeeded. Lookups report bad scopes
 * and elements by throwing an OSStatus, while most other failures are returned. Scheduled events
 * collect in mEvents until the next render call consumes or discards them. DoRender ties these
 * parts together: it checks the request against the initialized state and the bus format, picks
 * the output memory, calls the virtual Render and delivers the result.
 */
#include "au/kit/AUBase.h"

#include "au/kit/DenormalFlushGuard.h"

// Creates no elements yet: a virtual call made here would not reach a derived CreateElement.
// Reserving the event storage now lets ScheduleParameter insert later without allocating.
AUBase::AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements)
    : ComponentBase(instance), mInitialNumInputs(numInputElements),
      mInitialNumOutputs(numOutputElements), mPresentPreset{-1, CFSTR("Untitled")} {
    mEvents.reserve(kMaxScheduledEvents);
}

// Drops the reference held on the present preset's name. For the initial CFSTR constant the
// release has no effect, so both cases can share this line.
AUBase::~AUBase() {
    CFRelease(mPresentPreset.presetName);
}

void AUBase::CreateElements() {
    if (mElementsCreated)
        return;
    mGlobalScope.Initialize(this, kAudioUnitScope_Global, 1);
    mInputScope.Initialize(this, kAudioUnitScope_Input, mInitialNumInputs);
    mOutputScope.Initialize(this, kAudioUnitScope_Output, mInitialNumOutputs);
    mElementsCreated = true;
}

// GetInput, GetOutput and HasInput cast to the input and output types without a check, so an
// override must return those types or classes derived from them for these scopes.
AUElement* AUBase::CreateElement(AudioUnitScope scope, AudioUnitElement) {
    switch (scope) {
    case kAudioUnitScope_Input:
        return new AUInputElement(this);
    case kAudioUnitScope_Output:
        return new AUOutputElement(this);
    default:
        return new AUElement(this);
    }
}

// Sizes each bus buffer for the largest slice DoRender accepts, which is why the slice size is
// locked while the unit is initialized.
void AUBase::ReallocateBuffers() {
    for (UInt32 i = 0; i < mInputScope.GetNumberOfElements(); ++i)
        GetInput(i)->AllocateBuffer(mMaxFramesPerSlice);
    for (UInt32 i = 0; i < mOutputScope.GetNumberOfElements(); ++i)
        GetOutput(i)->AllocateBuffer(mMaxFramesPerSlice);
}

// A failing Initialize leaves the flag false and the buffers unallocated, so the host can try
// again. Calling this on an initialized unit succeeds without doing anything.
OSStatus AUBase::DoInitialize() {
    if (mInitialized)
        return noErr;
    const OSStatus status = Initialize();
    if (status != noErr)
        return status;
    ReallocateBuffers();
    mInitialized = true;
    return noErr;
}

// Undoes DoInitialize: the unit's Cleanup runs while the buffers still exist, then they go. The
// flag makes a second call harmless, as when the host uninitializes the unit and PreDestructor
// follows.
void AUBase::DoCleanup() {
    if (!mInitialized)
        return;
    Cleanup();
    for (UInt32 i = 0; i < mInputScope.GetNumberOfElements(); ++i)
        GetInput(i)->DeallocateBuffer();
    for (UInt32 i = 0; i < mOutputScope.GetNumberOfElements(); ++i)
        GetOutput(i)->DeallocateBuffer();
    mInitialized = false;
}

OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement) {
    return noErr;
}

AUScope& AUBase::GetScope(AudioUnitScope scope) {
    switch (scope) {
    case kAudioUnitScope_Global:
        return mGlobalScope;
    case kAudioUnitScope_Input:
        return mInputScope;
    case kAudioUnitScope_Output:
        return mOutputScope;
    default:
        throw OSStatus(kAudioUnitErr_InvalidScope);
    }
}

AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element) {
    AUElement* found = GetScope(scope).GetElement(element);
    if (found == nullptr)
        throw OSStatus(kAudioUnitErr_InvalidElement);
    return found;
}

// The global scope's element is not an I/O element, so asking for one there is reported as a wrong
// scope rather than a wrong element number.
AUIOElement* AUBase::GetIOElement(AudioUnitScope scope, AudioUnitElement element) {
    AUIOElement* found = GetScope(scope).GetIOElement(element);
    if (found == nullptr)
        throw OSStatus(scope == kAudioUnitScope_Global ? kAudioUnitErr_InvalidScope
                                                       : kAudioUnitErr_InvalidElement);
    return found;
}

AUInputElement* AUBase::GetInput(AudioUnitElement element) {
    return static_cast<AUInputElement*>(GetIOElement(kAudioUnitScope_Input, element));
}

AUOutputElement* AUBase::GetOutput(AudioUnitElement element) {
    return static_cast<AUOutputElement*>(GetIOElement(kAudioUnitScope_Output, element));
}

// Looks the element up directly instead of through GetInput, so a bus that does not exist gives
// false and not an exception.
bool AUBase::HasInput(AudioUnitElement element) {
    AUElement* found = mInputScope.GetElement(element);
    return found != nullptr && static_cast<AUInputElement*>(found)->IsActive();
}

OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                              AudioUnitElement element, AudioUnitParameterValue& outValue) {
    outValue = GetElement(scope, element)->GetParameter(id);
    return noErr;
}

// The frame offset is ignored here: the value is stored at once. Changes with a position inside a
// slice go through ScheduleParameter.
OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                              AudioUnitElement element, AudioUnitParameterValue value, UInt32) {
    GetElement(scope, element)->SetParameter(id, value);
    return noErr;
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&) {
    return kAudioUnitErr_InvalidParameter;
}

OSStatus AUBase::GetParameterValueStrings(AudioUnitScope, AudioUnitParameterID, CFArrayRef*) {
    return kAudioUnitErr_InvalidProperty;
}

// Parameter IDs are taken to be the indexes from 0 up, so three parameters give 0, 1, 2. With a
// null list only the count is set, which is how the property's size is found. A scope without
// element 0 gives a count of 0.
OSStatus AUBase::GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                                  UInt32& outNumParameters) {
    AUElement* element = GetScope(scope).GetElement(0);
    outNumParameters = element ? element->GetNumberOfParameters() : 0;
    if (outList)
        for (UInt32 i = 0; i < outNumParameters; ++i)
            outList[i] = i;
    return noErr;
}

// The insert comes after the loop, so one bad event leaves the pending list as it was. An unknown
// scope throws from GetScope, also before anything is stored.
OSStatus AUBase::ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents) {
    if (numEvents > 0 && events == nullptr)
        return paramErr;
    // The pending count never passes the limit, so the subtraction can't wrap. With 60 events
    // pending, 4 more fit and 5 are refused.
    if (numEvents > kMaxScheduledEvents - mEvents.size())
        return kAudioUnitErr_CannotDoInCurrentContext;
    for (UInt32 i = 0; i < numEvents; ++i) {
        const AudioUnitParameterEvent& event = events[i];
        if (event.eventType != kParameterEvent_Immediate &&
            event.eventType != kParameterEvent_Ramped)
            return kAudioUnitErr_InvalidParameter;
        AUElement* element = GetScope(event.scope).GetElement(event.element);
        if (element == nullptr)
            return kAudioUnitErr_InvalidElement;
        if (event.parameter >= element->GetNumberOfParameters())
            return kAudioUnitErr_InvalidParameter;
    }
    mEvents.insert(mEvents.end(), events, events + numEvents); // within the reserved capacity
    return noErr;
}

UInt32 AUBase::SupportedNumChannels(const AUChannelInfo** outInfo) {
    if (outInfo)
        *outInfo = nullptr;
    return 0;
}

bool AUBase::StreamFormatWritable(AudioUnitScope, AudioUnitElement) {
    return !IsInitialized();
}

// A NaN sample rate fails the first comparison, and the upper bound is exclusive, so 1e7 itself is
// refused. The channel limit bounds how much buffer memory a host can ask for.
bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const CAStreamBasicDescription& format) {
    constexpr UInt32 kMostChannels = 1024;
    return format.IsCommonFloat32() && !format.IsInterleaved() && format.mSampleRate > 0.0 &&
           format.mSampleRate < 1e7 && format.mChannelsPerFrame <= kMostChannels;
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                    const CAStreamBasicDescription&,
                                    const CAStreamBasicDescription& format) {
    return GetIOElement(scope, element)->SetStreamFormat(format);
}

const CAStreamBasicDescription& AUBase::GetStreamFormat(AudioUnitScope scope,
                                                        AudioUnitElement element) {
    return GetIOElement(scope, element)->GetStreamFormat();
}

OSStatus AUBase::Render(AudioUnitRenderActionFlags&, const AudioTimeStamp&, UInt32) {
    return noErr;
}

namespace {

// The caller's list must match the bus format: either every buffer brings
// memory for `frames` frames, or none does and the unit lends its own.
bool CallerListFits(const AudioBufferList& list, const CAStreamBasicDescription& format,
                    UInt32 frames) {
    if (list.mNumberBuffers != format.NumberChannelStreams())
        return false;
    // The first buffer decides the mode and the others must agree with it. A list of two with null
    // and then a valid pointer is refused.
    const bool lent = list.mNumberBuffers > 0 && list.mBuffers[0].mData == nullptr;
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b) {
        const AudioBuffer& buffer = list.mBuffers[b];
        if ((buffer.mData == nullptr) != lent)
            return false;
        // With 4 bytes per frame, 512 frames need at least 2048 bytes in each buffer; a larger
        // buffer passes.
        if (!lent && buffer.mDataByteSize < format.FramesToBytes(frames))
            return false;
    }
    return true;
}

// Scheduled events apply to one render call only.
class EventListClearer {
public:
    explicit EventListClearer(std::vector<AudioUnitParameterEvent>& events) : mEvents(events) {}
    ~EventListClearer() { mEvents.clear(); }
    EventListClearer(const EventListClearer&) = delete;
    EventListClearer& operator=(const EventListClearer&) = delete;

private:
    std::vector<AudioUnitParameterEvent>& mEvents;
};

} // namespace

// The outer render call: nothing is rendered until the state, bus, frame count and buffer list
// have been accepted.
OSStatus AUBase::DoRender(AudioUnitRenderActionFlags& ioActionFlags,
                          const AudioTimeStamp& timeStamp, UInt32 outputBus, UInt32 frames,
                          AudioBufferList& ioData) {
    // Declared before the first check so that the events are dropped on each way out, including
    // early errors and exceptions. Otherwise events of a refused call would be applied to a later
    // slice.
    EventListClearer clearEvents(mEvents);
    if (!IsInitialized())
        return kAudioUnitErr_Uninitialized;
    if (outputBus >= mOutputScope.GetNumberOfElements())
        return kAudioUnitErr_InvalidElement;
    // The bus buffers were allocated for this many frames and no more.
    if (frames > mMaxFramesPerSlice)
        return kAudioUnitErr_TooManyFramesToProcess;
    AUOutputElement* output = GetOutput(outputBus);
    if (!CallerListFits(ioData, output->GetStreamFormat(), frames))
        return paramErr;

    DenormalFlushGuard flushDenormals;
    const bool callerLends = ioData.mBuffers[0].mData == nullptr;
    // The unit's own buffer is used when the caller brought none or the output insists on its own.
    // Otherwise the output points at the caller's memory and Render writes there directly.
    if (callerLends || output->WillAllocateBuffer())
        output->PrepareBuffer(frames);
    else
        output->SetBufferList(ioData);
    const OSStatus status = Render(ioActionFlags, timeStamp, frames);
    if (status != noErr)
        return status;
    // Fetched after Render, so that the list delivered is the one the output holds when rendering
    // has ended.
    AudioBufferList& produced = output->GetBufferList();
    if (callerLends) {
        // Hands over pointers and sizes, not samples. The memory still belongs to the unit, and a
        // later render may overwrite it.
        for (UInt32 b = 0; b < ioData.mNumberBuffers; ++b)
            ioData.mBuffers[b] = produced.mBuffers[b];
    } else {
        // Needed when the output rendered into its own buffer although the caller brought memory.
        AUBufferList::CopyContents(produced, ioData);
    }
    return noErr;
}
