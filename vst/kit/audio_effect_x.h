// The kit's VST 2.x effect class: identity, capabilities and the requests
// added after VST 1.0, with the default answers a plug-in gets unless it
// overrides them.
#pragma once

#include "vst/kit/audio_effect.h"

class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback master, VstInt32 programs, VstInt32 params)
        : AudioEffect(master, programs, params) {}

    // Any host thread, one request at a time per instance.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                         float opt) override;

    // Asks the host for MIDI events when the plug-in is a synth or says it
    // receives them.
    void resume() override;

    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 yes, -1 no, 0 undecided.
    virtual VstInt32 canDo(const char*) { return 0; }
    virtual VstInt32 getPlugCategory();
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 processEvents(void*) { return 0; }
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool setBypass(bool) { return false; }
    virtual bool setProcessPrecision(VstInt32) { return false; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

protected:
    // Asks the host to send MIDI events (audioMasterWantMidi).
    void wantEvents(VstInt32 filter = 1);
};
