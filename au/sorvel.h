// The Sorvel Audio Unit: an effect whose eight controls live in the kit's
// global parameter element and whose kernels hold one engine per channel,
// run two channels at a time.
#pragma once

#include "au/kit/AUEffectBase.h"
#include "engine/mono_engine.h"

namespace sorvel::au {

class Sorvel : public AUEffectBase {
public:
    // Main thread, inside open (under the process-wide open mutex).
    explicit Sorvel(ComponentInstance instance);
    // Main thread, inside close.
    ~Sorvel() override;

    // Any thread.
    OSStatus Version() override;
    // Main thread, while no render call runs.
    OSStatus Initialize() override;
    // Any thread.
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, Boolean& outWritable) override;
    // Any thread.
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    // Any thread.
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              AudioUnitParameterInfo& info) override;
    // Any thread. A NaN or an infinity is refused with the control unchanged:
    // it would poison the filters for minutes.
    using AUEffectBase::SetParameter;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) override;
    // Any thread.
    OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                      CFArrayRef* outStrings) override;
    // Any host thread but the render thread.
    OSStatus GetPresets(CFArrayRef* outData) const override;
    // Any host thread but the render thread. Sets the eight controls as a
    // host's parameter calls do, so the next render block runs with them.
    OSStatus NewFactoryPresetSet(const AUPreset& newFactoryPreset) override;
    // Any thread, including the render thread (silence timing).
    Float64 GetLatency() override;
    // Any thread, including the render thread (silence timing).
    Float64 GetTailTime() override;
    // Any thread.
    bool SupportsTail() override;
    // Main thread, inside Initialize.
    AUKernelBase* NewKernel() override;
    // Render thread only. Reads the sample rate and the eight controls once,
    // then runs the channels through the engine two at a time
    // (processMonoPair), which gives each channel the samples its own kernel
    // gives it; a last odd channel alone. The output is marked silent
    // exactly when the input is.
    OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags,
                                const AudioBufferList& input, AudioBufferList& output,
                                UInt32 frames) override;

    class SorvelKernel : public AUKernelBase {
    public:
        explicit SorvelKernel(AUEffectBase* audioUnit) : AUKernelBase(audioUnit) {}
        ~SorvelKernel() override;

        // The thread that issues initialize, the reset selector or a bypass
        // switch-off; hosts never overlap these with a render call.
        void Reset() override;
        // Render thread only. Reads the sample rate and the eight controls
        // once, then runs the channel through the engine; ioSilence untouched.
        void Process(const Float32* source, Float32* destination, UInt32 frames,
                     UInt32 channelStride, bool& ioSilence) noexcept override;

        const sorvel::MonoEngine& Engine() const { return mEngine; }
        sorvel::MonoEngine& Engine() { return mEngine; }

    private:
        sorvel::MonoEngine mEngine{}; // Reset gives it its real start
    };

private:
    sorvel::ChunkScratch mPairScratch; // working space of processMonoPair
};

} // namespace sorvel::au
