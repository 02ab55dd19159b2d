// One plug-in instance driven through the sequence real VST 2.4 hosts use:
// entry (VSTPluginMain, else main) with the host callback, effOpen, sample
// rate, block size, effMainsChanged on, blocks, effMainsChanged off, effClose.
// Every call goes through the AEffect record, as any host's would. A session
// is driven by one thread at a time (the caller's); it starts no threads.
#pragma once

#include "tools/hostcore/plugin_module.h"
#include "tools/vsthost/host_callback.h"
#include "vst/kit/aeffect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::vsthost {

enum class ProcessPrecision { Single, Double };

class PluginSession {
public:
    // Calls the entry and checks the record it returns; throws HostError for a
    // missing entry, a null record, a wrong magic number or absurd counts.
    // `label` names the binary in messages. The module must outlive the session.
    PluginSession(const hostcore::PluginModule& module, const std::string& label);
    ~PluginSession(); // switches processing off and sends effClose if still due
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    const AEffect& effect() const { return *effect_; }
    const std::string& label() const { return label_; }

    // effOpen, effSetSampleRate, effSetBlockSize, effSetProcessPrecision.
    void open(float sampleRate, int32_t blockSize, ProcessPrecision precision);
    void resume();  // effMainsChanged 1
    void suspend(); // effMainsChanged 0
    void close();   // effMainsChanged 0 if needed, then effClose; the record is gone after

    bool supports(ProcessPrecision precision) const;
    // Throws HostError naming the plug-in if it lacks that processing entry.
    void requireSupport(ProcessPrecision precision) const;

    // Audio thread, between resume() and suspend(): straight to the record's entries.
    void process(float** inputs, float** outputs, int32_t frames) noexcept;
    void process(double** inputs, double** outputs, int32_t frames) noexcept;

    void setParameter(int32_t index, float value) noexcept;
    float getParameter(int32_t index) noexcept;
    std::string parameterName(int32_t index);
    std::string parameterLabel(int32_t index);
    std::string parameterDisplay(int32_t index);
    // The index whose effGetParamName equals `name` exactly, or -1.
    int32_t findParameter(const std::string& name);

    std::string effectName();
    std::string vendorString();
    std::string productString();
    VstIntPtr vendorVersion();
    VstIntPtr category();
    VstIntPtr vstVersion();
    VstIntPtr canDo(const char* query);

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0.0f);

private:
    std::string textFrom(VstInt32 opcode, VstInt32 index);

    std::string label_;
    HostContext context_;
    AEffect* effect_ = nullptr;
    bool resumed_ = false;
};

} // namespace sorvel::vsthost
