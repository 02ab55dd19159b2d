// Decodes the Audio Unit selectors' parameter words and calls the unit.
#include "au/kit/AUBase.h"

#include "au/kit/ComponentCallWords.h"

using componentcall::argument;
using componentcall::wordCount;

namespace {

// Decides both the can-do answer and which calls DispatchSelector receives. A new selector needs
// an entry here, in ArgumentCount and in DispatchSelector; with this one alone, the unit would
// claim support and then answer badComponentSelector.
bool IsAudioUnitSelector(SInt16 selector) {
    switch (selector) {
    case kAudioUnitInitializeSelect:
    case kAudioUnitUninitializeSelect:
    case kAudioUnitGetPropertyInfoSelect:
    case kAudioUnitGetPropertySelect:
    case kAudioUnitSetPropertySelect:
    case kAudioUnitGetParameterSelect:
    case kAudioUnitSetParameterSelect:
    case kAudioUnitResetSelect:
    case kAudioUnitRenderSelect:
    case kAudioUnitScheduleParametersSelect:
        return true;
    default:
        return false;
    }
}

// Words each selector carries.
int ArgumentCount(SInt16 selector) {
    // The count is both the minimum that ComponentEntryDispatch demands and the total that
    // DispatchSelector passes on when it reads a word by its index.
    switch (selector) {
    case kAudioUnitGetPropertyInfoSelect:
    case kAudioUnitGetPropertySelect:
    case kAudioUnitSetPropertySelect:
    case kAudioUnitSetParameterSelect:
    case kAudioUnitRenderSelect:
        return 5;
    case kAudioUnitGetParameterSelect:
        return 4;
    case kAudioUnitResetSelect:
    case kAudioUnitScheduleParametersSelect:
        return 2;
    // Initialize and uninitialize end up here, as they carry no words.
    default:
        return 0;
    }
}

} // namespace

// Works in steps: the can-do question is answered without an instance, foreign selectors go to the
// component base, and only then are the instance and the word count checked.
OSStatus AUBase::ComponentEntryDispatch(ComponentParameters* params, AUBase* This) {
    if (params == nullptr)
        return paramErr;
    if (params->what == kComponentCanDoSelect) {
        if (wordCount(*params) < 1)
            return paramErr;
        // Only a yes is given here. For other selectors control falls through to ComponentBase,
        // which gets the can-do question as a whole.
        if (IsAudioUnitSelector(argument<SInt16>(*params, 0, 1)))
            return 1;
    }
    if (!IsAudioUnitSelector(params->what))
        return ComponentBase::ComponentEntryDispatch(params, This);
    if (This == nullptr)
        return badComponentInstance;
    // Must precede DispatchSelector, which reads its words without checking. A render call with 4
    // words is refused, while one with more than 5 goes on.
    if (wordCount(*params) < ArgumentCount(params->what))
        return paramErr;
    return This->DispatchSelector(*params);
}

// Relies on the caller for a known selector and enough words. Statuses thrown by scope and element
// lookups are not caught here and pass up to the caller.
OSStatus AUBase::DispatchSelector(ComponentParameters& p) {
    const int n = ArgumentCount(p.what);
    switch (p.what) {
    case kAudioUnitInitializeSelect:
        return DoInitialize();
    case kAudioUnitUninitializeSelect:
        DoCleanup();
        return noErr;
    case kAudioUnitGetPropertyInfoSelect: {
        auto* outSize = argument<UInt32*>(p, 3, n);
        auto* outWritable = argument<Boolean*>(p, 4, n);
        // The answer is gathered in locals because the query may write its outputs and still fail.
        // The host's variables change only on success, and either pointer may be null.
        UInt32 size = 0;
        Boolean writable = false;
        const OSStatus status = DispatchGetPropertyInfo(
            argument<AudioUnitPropertyID>(p, 0, n), argument<AudioUnitScope>(p, 1, n),
            argument<AudioUnitElement>(p, 2, n), size, writable);
        if (status == noErr) {
            if (outSize)
                *outSize = size;
            if (outWritable)
                *outWritable = writable;
        }
        return status;
    }
    case kAudioUnitGetPropertySelect: {
        const auto id = argument<AudioUnitPropertyID>(p, 0, n);
        const auto scope = argument<AudioUnitScope>(p, 1, n);
        const auto element = argument<AudioUnitElement>(p, 2, n);
        auto* outData = argument<void*>(p, 3, n);
        auto* ioSize = argument<UInt32*>(p, 4, n);
        if (ioSize == nullptr)
            return paramErr;
        UInt32 size = 0;
        Boolean writable = false;
        // Asking for the size first also checks the property, scope and element, which
        // DispatchGetProperty largely leaves to this step.
        OSStatus status = DispatchGetPropertyInfo(id, scope, element, size, writable);
        if (status != noErr)
            return status;
        // A null data pointer turns the call into a size query.
        if (outData == nullptr) {
            *ioSize = size;
            return noErr;
        }
        // A short buffer is refused rather than written past.
        if (*ioSize < size)
            return kAudioUnitErr_InvalidPropertyValue;
        status = DispatchGetProperty(id, scope, element, outData);
        // Tells the host how much was really written: reading an 8-byte Float64 into a 64-byte
        // buffer changes the size from 64 to 8.
        if (status == noErr)
            *ioSize = size;
        return status;
    }
    case kAudioUnitSetPropertySelect:
        return DispatchSetProperty(argument<AudioUnitPropertyID>(p, 0, n),
                                   argument<AudioUnitScope>(p, 1, n),
                                   argument<AudioUnitElement>(p, 2, n),
                                   argument<const void*>(p, 3, n), argument<UInt32>(p, 4, n));
    case kAudioUnitGetParameterSelect: {
        auto* outValue = argument<AudioUnitParameterValue*>(p, 3, n);
        if (outValue == nullptr)
            return paramErr;
        return GetParameter(argument<AudioUnitParameterID>(p, 0, n),
                            argument<AudioUnitScope>(p, 1, n), argument<AudioUnitElement>(p, 2, n),
                            *outValue);
    }
    case kAudioUnitSetParameterSelect:
        return SetParameter(argument<AudioUnitParameterID>(p, 0, n),
                            argument<AudioUnitScope>(p, 1, n), argument<AudioUnitElement>(p, 2, n),
                            argument<AudioUnitParameterValue>(p, 3, n), argument<UInt32>(p, 4, n));
    case kAudioUnitResetSelect:
        return Reset(argument<AudioUnitScope>(p, 0, n), argument<AudioUnitElement>(p, 1, n));
    case kAudioUnitScheduleParametersSelect:
        return ScheduleParameter(argument<const AudioUnitParameterEvent*>(p, 0, n),
                                 argument<UInt32>(p, 1, n));
    case kAudioUnitRenderSelect: {
        auto* flags = argument<AudioUnitRenderActionFlags*>(p, 0, n);
        const auto* timeStamp = argument<const AudioTimeStamp*>(p, 1, n);
        auto* ioData = argument<AudioBufferList*>(p, 4, n);
        // These three are turned into references or passed on as such, so null has to be refused
        // here. Words 2 and 3 are the output bus and the frame count, which DoRender checks
        // itself.
        if (flags == nullptr || timeStamp == nullptr || ioData == nullptr)
            return paramErr;
        return DoRender(*flags, *timeStamp, argument<UInt32>(p, 2, n), argument<UInt32>(p, 3, n),
                        *ioData);
    }
    default:
        return badComponentSelector;
    }
}
