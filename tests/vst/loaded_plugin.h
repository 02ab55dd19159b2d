// Sorvel.so as a host reaches it: loaded with dlopen, instances made through
// the exported entry, everything else through the AEffect record.
#pragma once

#include "vst/kit/aeffect.h"

#include <string>
#include <vector>

namespace sorvel::vst::test {

// What the plug-in asked the host, in order.
struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
};

// The host callback every test instance gets. One recorder per process;
// tests reset it before they look at it.
struct HostRecorder {
    VstIntPtr versionAnswer = 2400;
    std::vector<HostCall> calls;
    void reset(VstIntPtr version = 2400) {
        versionAnswer = version;
        calls.clear();
    }
};
HostRecorder& hostRecorder();
VstIntPtr recordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                        void* ptr, float opt);

// The module, loaded once and kept for the whole test run.
VstPluginMainProc pluginEntry();
void* pluginSymbol(const char* name);

// One plug-in instance, closed with effClose when it goes.
class Instance {
public:
    Instance();
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    AEffect* operator->() const { return effect_; }
    AEffect* get() const { return effect_; }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f) const;
    std::string text(VstInt32 opcode, VstInt32 index = 0) const;
    std::string display(VstInt32 index) const { return text(effGetParamDisplay, index); }
    float parameter(VstInt32 index) const { return effect_->getParameter(effect_, index); }
    void setParameter(VstInt32 index, float value) const {
        effect_->setParameter(effect_, index, value);
    }
    std::vector<unsigned char> chunk() const;
    VstIntPtr setChunk(const void* data, VstIntPtr byteCount) const;
    // effClose now; the destructor then does nothing. Returns the answer.
    VstIntPtr close();

private:
    AEffect* effect_;
};

} // namespace sorvel::vst::test
