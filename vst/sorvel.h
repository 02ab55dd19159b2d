// The Sorvel effect as a VST 2.4 host sees it: two inputs, two outputs,
// eight parameters, no programs, state saved as a chunk.
#pragma once

#include "plugin_core/plugin_core.h"
#include "vst/capability_set.h"
#include "vst/kit/audio_effect_x.h"

namespace sorvel::vst {

class Sorvel : public AudioEffectX {
public:
    explicit Sorvel(audioMasterCallback master);
    ~Sorvel() override;

    // Dispatcher thread: processing is switched on (effMainsChanged).
    void resume() override;

    // Audio thread, one block at a time.
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) noexcept override;
    void processDoubleReplacing(double** inputs, double** outputs,
                                VstInt32 sampleFrames) noexcept override;

    // Any thread, also while a block is processed.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;

    // Dispatcher thread (any host thread, one request at a time).
    void setProgramName(char* name) override;
    void getProgramName(char* name) override;
    // Any thread; the display reads its control whole.
    void getParameterLabel(VstInt32 index, char* label) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;

    // Any thread other than the audio thread; the block handed out stays
    // valid until the next getChunk or the instance's close.
    VstInt32 getChunk(void** data, bool isPreset) override;
    // Any thread, also while a block is processed.
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;

    // Any thread: constants, and a capability set fixed at construction.
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override;
    VstInt32 canDo(const char* text) override;
    VstInt32 getPlugCategory() override;

private:
    void releaseChunk() noexcept;

    char programName[kVstMaxProgNameLen + 1];
    sorvel::vst::CapabilitySet canDoStrings;
    plugin_core::PluginCore core;
    unsigned char* chunk = nullptr; // the block the last getChunk handed out
};

// Makes one Sorvel object in zeroed storage; null when there is no memory.
AudioEffect* createEffectInstance(audioMasterCallback audioMaster);

} // namespace sorvel::vst
