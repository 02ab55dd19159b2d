// One plug-in instance created from a VST3 module and driven as a host
// does: component, processor and controller (one object or two), stereo bus
// arrangement, processing set-up, blocks with parameter changes, and state
// of both parts as bytes.
#pragma once

#include "tools/vst3host/host_objects.h"
#include "tools/vst3host/vst3_module.h"
#include "vst3/interface/component.h"
#include "vst3/interface/controller.h"

#include <string>
#include <vector>

namespace sorvel::vst3host {

struct ParameterDescription {
    vst3abi::ParamID id;
    std::string title;
    std::string units;
    vst3abi::int32 stepCount;
    double defaultValue;
    vst3abi::int32 flags;
};

struct BusDescription {
    std::string name;
    vst3abi::int32 channelCount;
    vst3abi::BusType busType;
    vst3abi::uint32 flags;
};

enum class SampleSize { Bits32, Bits64 };

class Vst3Instance {
public:
    // Creates and initializes the class at `classIndex` of module.classes().
    // Throws HostError when the factory or the plug-in refuses.
    Vst3Instance(const Vst3Module& module, size_t classIndex);
    ~Vst3Instance(); // stops, deactivates, terminates and releases as needed
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    const std::string& label() const { return label_; }
    bool singleObject() const { return singleObject_; }

    const std::vector<ParameterDescription>& parameters() const { return parameters_; }
    // Index into parameters(), or -1.
    int findParameter(const std::string& title) const;
    double parameterValue(vst3abi::ParamID id) const;
    std::string valueText(vst3abi::ParamID id, double value) const; // empty when it cannot
    // The normalized value a text typed into the host stands for; false when
    // the plug-in cannot read it.
    bool valueFromText(vst3abi::ParamID id, const std::string& text, double& value) const;
    const std::vector<BusDescription>& inputBuses() const { return inputs_; }
    const std::vector<BusDescription>& outputBuses() const { return outputs_; }

    // Stereo in and out, the sample size and rate, activation and processing
    // on. Throws HostError when the plug-in refuses any step.
    void prepare(double sampleRate, uint32_t maxFrames, SampleSize size);
    // One block on the first bus pair; the result code of process().
    vst3abi::tresult process(SampleSize size, void* const* inputs, void* const* outputs,
                             uint32_t frames, ParameterChanges* changes);

    // Throws HostError when the plug-in refuses to save.
    std::vector<unsigned char> componentState() const;
    std::vector<unsigned char> controllerState() const;
    // As a host restores a project: the component, then the controller's copy
    // of it. False when the component refuses.
    bool restoreState(const std::vector<unsigned char>& bytes);

    vst3abi::IComponent& component() const { return *component_; }
    vst3abi::IAudioProcessor& processor() const { return *processor_; }
    vst3abi::IEditController& controller() const { return *controller_; }

private:
    void releaseInterfaces() noexcept;
    void readParameters();
    void readBuses();

    std::string label_;
    vst3abi::IComponent* component_ = nullptr;
    vst3abi::IAudioProcessor* processor_ = nullptr;
    vst3abi::IEditController* controller_ = nullptr;
    bool singleObject_ = true;
    std::vector<ParameterDescription> parameters_;
    std::vector<BusDescription> inputs_, outputs_;
    bool active_ = false, processing_ = false;
};

// A UTF-16 text from a plug-in record, ASCII kept and anything else as '?'.
std::string asciiText(const vst3abi::TChar* text, size_t capacity);

} // namespace sorvel::vst3host
