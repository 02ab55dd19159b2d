// Stand-in for the SDK's effect base: one input and one output bus, one
// kernel per output channel, bypass and in-place processing, and the render
// loop that calls the kernels (split at scheduled parameter events).
#pragma once

#include "au/kit/AUBase.h"

#include <vector>

class AUEffectBase;

// Processes one channel. Owned by the effect's kernel list.
class AUKernelBase {
public:
    explicit AUKernelBase(AUEffectBase* audioUnit) : mAudioUnit(audioUnit) {}
    virtual ~AUKernelBase() = default;
    AUKernelBase(const AUKernelBase&) = delete;
    AUKernelBase& operator=(const AUKernelBase&) = delete;

    virtual void Reset() {}
    // source[i * channelStride] -> destination[i * channelStride], i < frames.
    // ioSilence: the input's silence, left as it is if the output is silent too.
    virtual void Process(const Float32* source, Float32* destination, UInt32 frames,
                         UInt32 channelStride, bool& ioSilence) = 0;

    Float64 GetSampleRate();
    AudioUnitParameterValue GetParameter(AudioUnitParameterID id);

    void SetChannelNum(UInt32 channel) { mChannelNum = channel; }
    UInt32 GetChannelNum() const { return mChannelNum; }

protected:
    AUEffectBase* mAudioUnit;
    UInt32 mChannelNum = 0;
};

class AUEffectBase : public AUBase {
public:
    AUEffectBase(ComponentInstance instance, bool processesInPlace = true);
    ~AUEffectBase() override;

    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;

    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         const void* inData, UInt32 inDataSize) override;

    // The effect form: global element 0, no range check beyond the slot count.
    using AUBase::GetParameter;
    using AUBase::SetParameter;
    AudioUnitParameterValue GetParameter(AudioUnitParameterID id) {
        return Globals()->GetParameter(id);
    }
    void SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value) {
        Globals()->SetParameter(id, value);
    }

    // Output bus 0's format.
    Float64 GetSampleRate() { return GetOutput(0)->GetStreamFormat().mSampleRate; }
    UInt32 GetNumberOfChannels() { return GetOutput(0)->GetStreamFormat().NumberChannels(); }

    virtual AUKernelBase* NewKernel() { return nullptr; }
    // Creates or deletes kernels until there is one per output channel.
    void MaintainKernels();
    const std::vector<AUKernelBase*>& GetKernelList() const { return mKernelList; }
    // The kernel of output channel `index`, or null.
    AUKernelBase* GetKernel(UInt32 index) const {
        return index < mKernelList.size() ? mKernelList[index] : nullptr;
    }

    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                    UInt32 frames) override;
    virtual OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags,
                                        const AudioBufferList& input, AudioBufferList& output,
                                        UInt32 frames);

    bool IsBypassEffect() const { return mBypassEffect; }
    void SetBypassEffect(bool bypass) { mBypassEffect = bypass; }
    virtual bool ShouldBypassEffect() { return IsBypassEffect(); }
    bool ProcessesInPlace() const { return mProcessesInPlace; }
    void SetProcessesInPlace(bool inPlace) { mProcessesInPlace = inPlace; }

    // The input's silence flag, held off for (latency + tail) after silence begins.
    bool IsInputSilent(AudioUnitRenderActionFlags flags, UInt32 frames);

private:
    OSStatus ProcessForScheduledParams(AudioUnitRenderActionFlags& ioActionFlags,
                                       const AudioBufferList& input, AudioBufferList& output,
                                       UInt32 frames);
    void ApplyEventsAt(UInt32 frame, UInt32 frames);

    std::vector<AUKernelBase*> mKernelList;
    bool mProcessesInPlace;
    bool mBypassEffect = false;
    UInt32 mSilentTimeoutCount = 0;
    AUBufferList mInputSlice; // pointer-only lists for parts of a buffer
    AUBufferList mOutputSlice;
};
