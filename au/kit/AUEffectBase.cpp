/*
 * Runs an effect's kernels over the audio pulled from its input bus. Initialize accepts or refuses
 * the channel counts, then fills the kernel list and prepares the pointer-only slice lists, so it
 * has to succeed before Render. Render pulls the input, may lend its buffers to the output, and
 * then copies, processes the whole buffer or processes it in slices. The silence bit in the action
 * flags travels along: it describes the input on the way in and the output on the way out.
 */
#include "au/kit/AUEffectBase.h"

#include <memory>

// Defined here because the header has only a forward declaration of AUEffectBase at the point
// where the kernel class appears.
Float64 AUKernelBase::GetSampleRate() {
    return mAudioUnit->GetSampleRate();
}

AudioUnitParameterValue AUKernelBase::GetParameter(AudioUnitParameterID id) {
    return mAudioUnit->GetParameter(id);
}

AUEffectBase::AUEffectBase(ComponentInstance instance, bool processesInPlace)
    : AUBase(instance, 1, 1), mProcessesInPlace(processesInPlace) {}

AUEffectBase::~AUEffectBase() {
    // Frees kernels still held when the object goes. The derived part is already destroyed by now,
    // so an override of Cleanup in a subclass does not run from here. A second call is harmless,
    // since the first empties the list.
    AUEffectBase::Cleanup();
}

OSStatus AUEffectBase::Initialize() {
    const UInt32 inputs = GetInput(0)->GetStreamFormat().NumberChannels();
    const UInt32 outputs = GetOutput(0)->GetStreamFormat().NumberChannels();
    const AUChannelInfo* configurations = nullptr;
    const UInt32 count = SupportedNumChannels(&configurations);
    if (count > 0 && configurations != nullptr) {
        bool found = false;
        for (UInt32 i = 0; i < count && !found; ++i) {
            const AUChannelInfo& c = configurations[i];
            // A negative count matches any number of channels, but -1 on both sides also demands
            // equal counts. So {-1, -1} takes 2 in and 2 out but not 1 in and 2 out, {-1, -2}
            // takes both, and {1, 2} takes just the second.
            const bool inputFits = c.inChannels < 0 || UInt32(c.inChannels) == inputs;
            const bool outputFits = c.outChannels < 0 || UInt32(c.outChannels) == outputs;
            const bool equalWanted = c.inChannels == -1 && c.outChannels == -1;
            found = inputFits && outputFits && (!equalWanted || inputs == outputs);
        }
        if (!found || outputs == 0)
            return kAudioUnitErr_FormatNotSupported;
    } else if (inputs != outputs || outputs == 0) {
        // Without a published list, input and output must have the same channel count, and it must
        // not be zero.
        return kAudioUnitErr_FormatNotSupported;
    }
    MaintainKernels();
    // These lists hold pointers but no samples. Building them here spares the render path an
    // allocation when events split a buffer.
    mInputSlice.Allocate(GetInput(0)->GetStreamFormat(), 0, false);
    mOutputSlice.Allocate(GetOutput(0)->GetStreamFormat(), 0, false);
    mSilentTimeoutCount = 0;
    return noErr;
}

void AUEffectBase::Cleanup() {
    for (AUKernelBase* kernel : mKernelList)
        delete kernel;
    mKernelList.clear();
    mInputSlice.Deallocate();
    mOutputSlice.Deallocate();
}

// Existing kernels are kept with their state; the list only grows or shrinks at its end. Position
// in the list is the channel number, which ProcessBufferLists relies on.
void AUEffectBase::MaintainKernels() {
    const UInt32 channels = GetNumberOfChannels();
    while (mKernelList.size() < channels) {
        // The unique_ptr frees the kernel if push_back throws. A null from NewKernel still takes a
        // slot, so the loop ends and later channels keep their index.
        std::unique_ptr<AUKernelBase> kernel(NewKernel());
        mKernelList.push_back(kernel.get());
        kernel.release();
    }
    while (mKernelList.size() > channels) {
        delete mKernelList.back();
        mKernelList.pop_back();
    }
    for (UInt32 i = 0; i < channels; ++i)
        if (mKernelList[i] != nullptr)
            mKernelList[i]->SetChannelNum(i);
}

OSStatus AUEffectBase::Reset(AudioUnitScope scope, AudioUnitElement element) {
    // Null slots are possible because the default NewKernel returns null.
    for (AUKernelBase* kernel : mKernelList)
        if (kernel != nullptr)
            kernel->Reset();
    mSilentTimeoutCount = 0;
    return AUBase::Reset(scope, element);
}

OSStatus AUEffectBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                       AudioUnitElement element, UInt32& outDataSize,
                                       Boolean& outWritable) {
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        outWritable = true;
        return noErr;
    }
    return AUBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus AUEffectBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                   AudioUnitElement element, void* outData) {
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        // The bool is widened first because the property is reported as a UInt32, and the caller's
        // buffer is written at that size.
        const UInt32 value =
            id == kAudioUnitProperty_BypassEffect ? IsBypassEffect() : ProcessesInPlace();
        *static_cast<UInt32*>(outData) = value;
        return noErr;
    }
    return AUBase::GetProperty(id, scope, element, outData);
}

OSStatus AUEffectBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                   AudioUnitElement element, const void* inData,
                                   UInt32 inDataSize) {
    if (id == kAudioUnitProperty_BypassEffect) {
        const bool bypass = *static_cast<const UInt32*>(inData) != 0;
        if (bypass == IsBypassEffect())
            return noErr;
        // Leaving bypass starts from fresh channel state, not the one frozen
        // when bypass began.
        if (!bypass && IsInitialized())
            Reset(kAudioUnitScope_Global, 0);
        // The flag changes after the reset, so kernels have been cleared by the time bypass reads
        // as off.
        SetBypassEffect(bypass);
        return noErr;
    }
    if (id == kAudioUnitProperty_InPlaceProcessing) {
        SetProcessesInPlace(*static_cast<const UInt32*>(inData) != 0);
        return noErr;
    }
    return AUBase::SetProperty(id, scope, element, inData, inDataSize);
}

bool AUEffectBase::IsInputSilent(AudioUnitRenderActionFlags flags, UInt32 frames) {
    bool silent = (flags & kAudioUnitRenderAction_OutputIsSilence) != 0;
    const auto timeoutFrames = UInt32(GetSampleRate() * (GetLatency() + GetTailTime()));
    if (silent && mSilentTimeoutCount < timeoutFrames) {
        mSilentTimeoutCount += frames;
        silent = false;
    }
    if (!silent)
        mSilentTimeoutCount = 0;
    return silent;
}

namespace {

// The pulled input must bring memory for every buffer the format has.
bool InputListFits(const AudioBufferList& list, const CAStreamBasicDescription& format,
                   UInt32 frames) {
    // The count must match exactly, while a buffer may be larger than needed. For 512 frames of
    // one Float32 channel, each buffer needs at least 2048 bytes.
    if (list.mNumberBuffers != format.NumberChannelStreams())
        return false;
    for (UInt32 b = 0; b < list.mNumberBuffers; ++b)
        if (list.mBuffers[b].mData == nullptr ||
            list.mBuffers[b].mDataByteSize < format.FramesToBytes(frames))
            return false;
    return true;
}

} // namespace

OSStatus AUEffectBase::Render(AudioUnitRenderActionFlags& ioActionFlags,
                              const AudioTimeStamp& timeStamp, UInt32 frames) {
    if (!HasInput(0))
        return kAudioUnitErr_NoConnection;
    AUInputElement* input = GetInput(0);
    AUOutputElement* output = GetOutput(0);
    // The pull comes before any look at the input list or the flags, since both are used
    // afterwards as describing this render's input.
    const OSStatus status = input->PullInput(ioActionFlags, timeStamp, 0, frames);
    if (status != noErr)
        return status;
    const AudioBufferList& inputList = input->GetBufferList();
    if (!InputListFits(inputList, input->GetStreamFormat(), frames))
        return paramErr;
    // Lending the input's buffers makes source and destination the same memory, so a kernel must
    // cope with writing over the samples it reads. This has to precede fetching the output list
    // below.
    if (ProcessesInPlace() && output->WillAllocateBuffer())
        output->SetBufferList(inputList);
    AudioBufferList& outputList = output->GetBufferList();

    // The copy runs no kernel, so kernel state stands still during bypass. In the last branch,
    // ProcessForScheduledParams calls ProcessBufferLists once per slice.
    if (ShouldBypassEffect())
        AUBufferList::CopyContents(inputList, outputList); // nothing to do when in place
    else if (GetScheduledEvents().empty())
        ProcessBufferLists(ioActionFlags, inputList, outputList, frames);
    else
        ProcessForScheduledParams(ioActionFlags, inputList, outputList, frames);

    // With in-place processing off, the output is cleared so that its samples agree with the
    // silence flag.
    if ((ioActionFlags & kAudioUnitRenderAction_OutputIsSilence) && !ProcessesInPlace())
        AUBufferList::ZeroBuffer(outputList);
    return noErr;
}

OSStatus AUEffectBase::ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags,
                                          const AudioBufferList& input, AudioBufferList& output,
                                          UInt32 frames) {
    // Must be read before the next statement, which overwrites the input's silence bit with the
    // starting assumption for the output.
    const bool silent = IsInputSilent(ioActionFlags, frames);
    ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
    const bool oneBuffer = input.mNumberBuffers == 1;
    for (size_t c = 0; c < mKernelList.size(); ++c) {
        AUKernelBase* kernel = mKernelList[c];
        if (kernel == nullptr)
            continue;
        // A fresh copy for each kernel, because Process may change it and one channel's answer
        // must not reach the next.
        bool ioSilence = silent;
        if (oneBuffer) {
            // Interleaved samples: kernel c starts at sample c and steps by the channel count. In
            // stereo, kernel 1 handles samples 1, 3, 5 and so on. A single mono buffer takes this
            // path too, with a step of 1.
            const auto* source = static_cast<const Float32*>(input.mBuffers[0].mData) + c;
            auto* destination = static_cast<Float32*>(output.mBuffers[0].mData) + c;
            kernel->Process(source, destination, frames, input.mBuffers[0].mNumberChannels,
                            ioSilence);
        } else {
            kernel->Process(static_cast<const Float32*>(input.mBuffers[c].mData),
                            static_cast<Float32*>(output.mBuffers[c].mData), frames, 1, ioSilence);
        }
        // One audible channel is enough to clear the flag for the whole buffer, and no later
        // silent channel sets it again.
        if (!ioSilence)
            ioActionFlags &= ~kAudioUnitRenderAction_OutputIsSilence;
    }
    return noErr;
}
