// Stand-in for the SDK's Audio Unit base class: scopes and elements, the
// Audio Unit selector dispatcher, the standard properties, parameters,
// scheduled parameter events, presets, saved state and the outer render call.
#pragma once

#include "au/kit/AUScopeElement.h"
#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/CAStreamBasicDescription.h"
#include "au/kit/ComponentBase.h"

#include <mutex>
#include <vector>

class AUBase : public ComponentBase, public AUElementCreator {
public:
    AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements);
    ~AUBase() override;

    // Creates the elements (once) so that the final class's CreateElement is used.
    void PostConstructor() override { CreateElements(); }
    // Uninitializes while virtual calls still reach the final class.
    void PreDestructor() override { DoCleanup(); }

    // Creates the global, input and output elements; a second call does nothing.
    virtual void CreateElements();
    AUElement* CreateElement(AudioUnitScope scope, AudioUnitElement element) override;

    OSStatus DoInitialize();
    void DoCleanup();
    bool IsInitialized() const { return mInitialized; }

    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);

    // The unit's own properties; the standard ones are handled before these.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, UInt32& outDataSize,
                                     Boolean& outWritable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, const void* inData, UInt32 inDataSize);

    OSStatus DispatchGetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, UInt32& outDataSize,
                                     Boolean& outWritable);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, void* outData);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope,
                                 AudioUnitElement element, const void* inData, UInt32 inDataSize);

    // Parameter access by scope and element; out-of-range IDs, scopes and
    // elements are thrown as statuses.
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                  AudioUnitElement element, AudioUnitParameterValue& outValue);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope,
                                  AudioUnitElement element, AudioUnitParameterValue value,
                                  UInt32 bufferOffsetInFrames);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                      AudioUnitParameterInfo& outInfo);
    virtual OSStatus GetParameterValueStrings(AudioUnitScope scope, AudioUnitParameterID id,
                                              CFArrayRef* outStrings);
    virtual OSStatus GetParameterList(AudioUnitScope scope, AudioUnitParameterID* outList,
                                      UInt32& outNumParameters);
    // Checks every event first and keeps none unless all are valid.
    virtual OSStatus ScheduleParameter(const AudioUnitParameterEvent* events, UInt32 numEvents);

    virtual Float64 GetLatency() { return 0.0; }
    virtual Float64 GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }

    // Saved state (kAudioUnitProperty_ClassInfo): a dictionary with the
    // component's identity and the global element's parameter values.
    virtual OSStatus SaveState(CFPropertyListRef* outData);
    // Checks the whole state before applying any of it.
    virtual OSStatus RestoreState(CFPropertyListRef data);

    // Factory presets (kAudioUnitProperty_FactoryPresets). With outData null,
    // says whether the unit has any; otherwise gives a new array of pointers
    // to AUPreset records the unit keeps, which the caller releases. None here.
    virtual OSStatus GetPresets(CFArrayRef* outData) const;
    // Applies factory preset newFactoryPreset.presetNumber (0 or more) and
    // records it with SetAFactoryPresetAsCurrent. None here.
    virtual OSStatus NewFactoryPresetSet(const AUPreset& newFactoryPreset);
    // The present preset (kAudioUnitProperty_PresentPreset) with its name
    // retained for the caller: user preset -1 "Untitled" until one is chosen.
    AUPreset CopyPresentPreset() const;

    // None published: the effect base then requires equal input and output counts.
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** outInfo);
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element,
                             const CAStreamBasicDescription& format);
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                        const CAStreamBasicDescription& previous,
                                        const CAStreamBasicDescription& format);
    const CAStreamBasicDescription& GetStreamFormat(AudioUnitScope scope, AudioUnitElement element);

    // The render selector: checks, flushes denormals for the whole call,
    // renders and hands the output to the caller's buffer list.
    OSStatus DoRender(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& timeStamp,
                      UInt32 outputBus, UInt32 frames, AudioBufferList& ioData);
    virtual OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags,
                            const AudioTimeStamp& timeStamp, UInt32 frames);

    AUScope& GetScope(AudioUnitScope scope);
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUIOElement* GetIOElement(AudioUnitScope scope, AudioUnitElement element);
    AUElement* Globals() { return mGlobalScope.GetElement(0); }
    AUInputElement* GetInput(AudioUnitElement element);
    AUOutputElement* GetOutput(AudioUnitElement element);
    bool HasInput(AudioUnitElement element);
    UInt32 GetMaxFramesPerSlice() const { return mMaxFramesPerSlice; }

    // The kit's dispatcher for the Audio Unit selectors; hands the rest to
    // ComponentBase::ComponentEntryDispatch.
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, AUBase* This);

    static constexpr UInt32 kMaxScheduledEvents = 64;

protected:
    const std::vector<AudioUnitParameterEvent>& GetScheduledEvents() const { return mEvents; }
    // Records `preset` (its name not null) as the present preset, retaining the name.
    void SetAFactoryPresetAsCurrent(const AUPreset& preset);

private:
    OSStatus DispatchSelector(ComponentParameters& params);
    void ReallocateBuffers();

    AUScope mGlobalScope;
    AUScope mInputScope;
    AUScope mOutputScope;
    UInt32 mInitialNumInputs;
    UInt32 mInitialNumOutputs;
    bool mElementsCreated = false;
    bool mInitialized = false;
    UInt32 mMaxFramesPerSlice = kAUDefaultMaxFramesPerSlice;
    std::vector<AudioUnitParameterEvent> mEvents; // capacity reserved at construction
    // Host threads only: the render path never reads the present preset.
    mutable std::mutex mPresentPresetLock;
    AUPreset mPresentPreset;
};
