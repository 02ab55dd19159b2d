// One plug-in instance created from a CLAP library and driven as a host
// does: parameters and audio ports read through the extensions, activation,
// processing with parameter events, state saved and loaded as bytes.
#pragma once

#include "clap/abi/extensions.h"
#include "tools/claphost/clap_library.h"
#include "tools/claphost/event_list.h"

#include <string>
#include <vector>

namespace sorvel::claphost {

struct ParameterInfo {
    clapabi::Id id;
    std::string name;
    std::string module;
    uint32_t flags;
    double minValue, maxValue, defaultValue;
};

struct AudioPort {
    clapabi::Id id;
    std::string name;
    uint32_t flags;
    uint32_t channelCount;
    std::string portType;
};

enum class SampleSize { Bits32, Bits64 };

class ClapInstance {
public:
    // Creates and initialises the plug-in at `index` of the factory. Throws
    // HostError when the factory or the plug-in refuses.
    ClapInstance(const ClapLibrary& library, uint32_t index);
    ~ClapInstance(); // stops, deactivates and destroys as needed
    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const std::string& label() const { return label_; }
    const clapabi::PluginDescriptor& descriptor() const { return *plugin_->desc; }
    bool hasExtension(const char* id) const;

    const std::vector<ParameterInfo>& parameters() const { return parameters_; }
    // Index into parameters(), or -1.
    int findParameter(const std::string& name) const;
    double parameterValue(clapabi::Id id) const;               // throws when the plug-in cannot say
    std::string valueText(clapabi::Id id, double value) const; // empty when it cannot
    // What a text typed into the host stands for; false when the plug-in
    // cannot read it.
    bool valueFromText(clapabi::Id id, const std::string& text, double& value) const;
    const std::vector<AudioPort>& inputPorts() const { return inputs_; }
    const std::vector<AudioPort>& outputPorts() const { return outputs_; }

    // Parameter changes while not processing, through clap.params flush.
    void flushParameters(const EventList& events);

    void activate(double sampleRate, uint32_t maxFrames);
    void startProcessing();
    // One block: one buffer per channel of every port, in port order.
    void process(SampleSize size, const std::vector<void*>& inputChannels,
                 const std::vector<void*>& outputChannels, uint32_t frames,
                 const EventList& events);

    std::vector<unsigned char> saveState() const;
    bool loadState(const std::vector<unsigned char>& bytes);

    // The values this host's sliders show, by index into parameters(): read
    // when the plug-in is created, set by the changes the host sends, and read
    // again only when the plug-in asks for a rescan of the values, as a host
    // that caches them does.
    double shownValue(size_t index) const { return shownValues_.at(index); }
    // The flags of every clap.params rescan the plug-in asked for, in order.
    const std::vector<uint32_t>& rescans() const { return rescans_; }
    // Main thread: the plug-in's call through the host's clap.params.
    void rescanRequested(uint32_t flags);

private:
    void readParameters();
    void readAudioPorts();
    void readShownValues();
    void showSentValues(const EventList& events);

    std::string label_;
    clapabi::Host host_;
    const clapabi::Plugin* plugin_ = nullptr;
    const clapabi::PluginParams* params_ = nullptr;
    const clapabi::PluginState* state_ = nullptr;
    const clapabi::PluginAudioPorts* audioPorts_ = nullptr;
    std::vector<ParameterInfo> parameters_;
    std::vector<double> shownValues_;
    std::vector<uint32_t> rescans_;
    std::vector<AudioPort> inputs_, outputs_;
    bool active_ = false, processing_ = false;
    int64_t steadyTime_ = 0;
};

} // namespace sorvel::claphost
