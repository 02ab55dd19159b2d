// Rendering a buffer in slices at the frame offsets of scheduled parameter
// events, so that each kernel call sees one set of values throughout.
#include "au/kit/AUEffectBase.h"

namespace {

struct EventSpan {
    SInt64 start; // may lie before the buffer for a ramp already under way
    SInt64 end;   // equal to start for an immediate event
};

EventSpan SpanOf(const AudioUnitParameterEvent& event) {
    if (event.eventType == kParameterEvent_Immediate) {
        const SInt64 at = event.eventValues.immediate.bufferOffset;
        return {at, at};
    }
    const SInt64 start = event.eventValues.ramp.startBufferOffset;
    return {start, start + SInt64(event.eventValues.ramp.durationInFrames)};
}

// Value an event gives at `frame`, or false when it sets nothing there.
// `last` marks the call after the final slice, which takes everything
// scheduled at or beyond the end of the buffer.
bool ValueAt(const AudioUnitParameterEvent& event, SInt64 frame, bool last,
             AudioUnitParameterValue& value) {
    const EventSpan span = SpanOf(event);
    if (event.eventType == kParameterEvent_Immediate) {
        value = event.eventValues.immediate.value;
        return last ? span.start >= frame : span.start == frame;
    }
    const auto& ramp = event.eventValues.ramp;
    if (span.end <= span.start || frame >= span.end) {
        value = ramp.endValue;
        return last ? span.end >= frame : span.end == frame || (frame == 0 && span.end < 0);
    }
    if (frame < span.start || last)
        return false;
    const double progress = double(frame - span.start) / double(span.end - span.start);
    value = static_cast<AudioUnitParameterValue>(
        double(ramp.startValue) + (double(ramp.endValue) - double(ramp.startValue)) * progress);
    return true;
}

void OffsetList(const AudioBufferList& whole, AudioBufferList& slice, UInt32 startFrame,
                UInt32 frames) {
    for (UInt32 b = 0; b < slice.mNumberBuffers; ++b) {
        const AudioBuffer& from = whole.mBuffers[b];
        const size_t offset = size_t(startFrame) * from.mNumberChannels;
        slice.mBuffers[b].mNumberChannels = from.mNumberChannels;
        slice.mBuffers[b].mData = static_cast<Float32*>(from.mData) + offset;
        slice.mBuffers[b].mDataByteSize = UInt32(frames * from.mNumberChannels * sizeof(Float32));
    }
}

} // namespace

void AUEffectBase::ApplyEventsAt(UInt32 frame, UInt32 frames) {
    const bool last = frame >= frames;
    for (const AudioUnitParameterEvent& event : GetScheduledEvents()) {
        AudioUnitParameterValue value;
        if (ValueAt(event, frame, last, value))
            GetElement(event.scope, event.element)->SetParameter(event.parameter, value);
    }
}

OSStatus AUEffectBase::ProcessForScheduledParams(AudioUnitRenderActionFlags& ioActionFlags,
                                                 const AudioBufferList& input,
                                                 AudioBufferList& output, UInt32 frames) {
    const AudioUnitRenderActionFlags arriving = ioActionFlags;
    bool allSilent = true;
    UInt32 start = 0;
    while (start < frames) {
        ApplyEventsAt(start, frames);
        SInt64 end = frames;
        for (const AudioUnitParameterEvent& event : GetScheduledEvents()) {
            const EventSpan span = SpanOf(event);
            for (const SInt64 boundary : {span.start, span.end})
                if (boundary > SInt64(start) && boundary < end)
                    end = boundary;
        }
        const auto sliceFrames = UInt32(end - start);
        AudioBufferList& inputSlice = mInputSlice.GetBufferList();
        AudioBufferList& outputSlice = mOutputSlice.GetBufferList();
        OffsetList(input, inputSlice, start, sliceFrames);
        OffsetList(output, outputSlice, start, sliceFrames);
        AudioUnitRenderActionFlags sliceFlags = arriving;
        ProcessBufferLists(sliceFlags, inputSlice, outputSlice, sliceFrames);
        allSilent = allSilent && (sliceFlags & kAudioUnitRenderAction_OutputIsSilence) != 0;
        start = UInt32(end);
    }
    ApplyEventsAt(frames, frames);
    if (frames == 0)
        return noErr; // no kernel ran: the flags stay as they came
    if (allSilent)
        ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
    else
        ioActionFlags &= ~kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}
