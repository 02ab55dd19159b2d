/*
 * Creates a plug-in from a module's class and takes it through the VST3 life cycle. The
 * constructor obtains component, processor and controller, then reads parameters and buses into
 * lists that later calls only look up. prepare has to succeed before process is called, which does
 * not check for it. releaseInterfaces undoes whatever was reached, for the destructor and for a
 * constructor that finds an interface missing. State travels as plain bytes through short-lived
 * MemoryStream objects.
 */
#include "tools/vst3host/vst3_instance.h"

#include "tools/hostcore/host_error.h"

#include <cstring>

namespace sorvel::vst3host {

using namespace vst3abi;
using hostcore::HostError;

std::string asciiText(const TChar* text, size_t capacity) {
    std::string result;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i)
        result += text[i] < 0x80 ? char(text[i]) : '?';
    return result;
}

namespace {

// By the VST3 rules a successful query adds a reference, so each pointer obtained here needs its
// own release, even when all of them lead to one object.
template <typename Interface> Interface* query(FUnknown* object) {
    void* result = nullptr;
    if (object->queryInterface(Interface::kIid.bytes, &result) != kResultOk)
        return nullptr;
    return static_cast<Interface*>(result);
}

} // namespace

Vst3Instance::Vst3Instance(const Vst3Module& module, size_t classIndex) {
    if (classIndex >= module.classes().size())
        throw HostError(module.binaryPath() + " has no class at index " +
                        std::to_string(classIndex));
    const PClassInfo& info = module.classes()[classIndex].info;
    // strnlen stops at the array's size, so a name without a terminator is still read within
    // bounds.
    label_ = std::string(info.name, strnlen(info.name, sizeof info.name));
    void* object = nullptr;
    if (module.factory().createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk ||
        object == nullptr)
        throw HostError(label_ + ": the factory creates no component");
    component_ = static_cast<IComponent*>(object);
    // terminate pairs with a successful initialize, so a component that refuses is only released.
    if (component_->initialize(nullptr) != kResultOk) {
        component_->release();
        throw HostError(label_ + ": the component refuses to initialize");
    }
    // Either query may give null. A component that answers for the controller too is one object in
    // both roles, and singleObject_ stays true.
    processor_ = query<IAudioProcessor>(component_);
    controller_ = query<IEditController>(component_);
    if (controller_ == nullptr) {
        // A separate controller class: created, initialized and given the
        // component's state.
        singleObject_ = false;
        // If any step here is refused, controller_ stays null and the check below reports it.
        TUID controllerId = {};
        void* made = nullptr;
        if (component_->getControllerClassId(controllerId) == kResultOk &&
            module.factory().createInstance(controllerId, IEditController::kIid.bytes, &made) ==
                kResultOk &&
            made != nullptr) {
            controller_ = static_cast<IEditController*>(made);
            controller_->initialize(nullptr);
        }
    }
    if (processor_ == nullptr || controller_ == nullptr) {
        // Called by hand because a constructor that throws never reaches its own destructor.
        releaseInterfaces();
        throw HostError(label_ + " has no audio processor or no edit controller");
    }
    if (!singleObject_) {
        MemoryStream state;
        if (component_->getState(&state) == kResultOk) {
            // `state` stands at its end after the component wrote to it; a new stream over the
            // same bytes starts at 0, where the controller has to begin reading.
            MemoryStream copy(state.bytes());
            controller_->setComponentState(&copy);
        }
    }
    readParameters();
    readBuses();
}

Vst3Instance::~Vst3Instance() {
    releaseInterfaces();
}

// The order matters: processing stops before deactivation, and both come before terminate. The
// flags are set only in prepare, so a set flag means the pointers are there. Flags and pointers
// are cleared on the way, which makes a second call do nothing.
void Vst3Instance::releaseInterfaces() noexcept {
    if (processing_)
        processor_->setProcessing(0);
    if (active_)
        component_->setActive(0);
    processing_ = active_ = false;
    if (controller_ != nullptr) {
        // With a single object the component's terminate below covers both roles; calling it here
        // as well would terminate the object twice.
        if (!singleObject_)
            controller_->terminate();
        controller_->release();
        controller_ = nullptr;
    }
    if (processor_ != nullptr) {
        processor_->release();
        processor_ = nullptr;
    }
    if (component_ != nullptr) {
        component_->terminate();
        component_->release();
        component_ = nullptr;
    }
}

void Vst3Instance::readParameters() {
    const int32 count = controller_->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller_->getParameterInfo(i, info) != kResultOk)
            throw HostError(label_ + ": no information on parameter " + std::to_string(i));
        // Appended in the plug-in's order, so an index into the list is also the plug-in's
        // parameter index, which need not equal the id.
        parameters_.push_back({info.id, asciiText(info.title, 128), asciiText(info.units, 128),
                               info.stepCount, info.defaultNormalizedValue, info.flags});
    }
}

void Vst3Instance::readBuses() {
    for (const BusDirection direction : {kInput, kOutput}) {
        auto& buses = direction == kInput ? inputs_ : outputs_;
        // Only audio buses are listed; event buses are not asked for.
        const int32 count = component_->getBusCount(kAudio, direction);
        for (int32 i = 0; i < count; ++i) {
            BusInfo info{};
            if (component_->getBusInfo(kAudio, direction, i, info) != kResultOk)
                throw HostError(label_ + ": no information on audio bus " + std::to_string(i));
            buses.push_back(
                {asciiText(info.name, 128), info.channelCount, info.busType, info.flags});
        }
    }
}

// The match is exact and the first of several equal titles wins. The result is an index, so calls
// that take a ParamID need parameters()[index].id.
int Vst3Instance::findParameter(const std::string& title) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].title == title)
            return int(i);
    return -1;
}

double Vst3Instance::parameterValue(ParamID id) const {
    return controller_->getParamNormalized(id);
}

std::string Vst3Instance::valueText(ParamID id, double value) const {
    String128 text = {};
    if (controller_->getParamStringByValue(id, value, text) != kResultOk)
        return "";
    return asciiText(text, 128);
}

bool Vst3Instance::valueFromText(ParamID id, const std::string& text, double& value) const {
    std::vector<TChar> wide(text.begin(), text.end());
    // The call passes no length, so the terminator is what ends the text.
    wide.push_back(0);
    return controller_->getParamValueByString(id, wide.data(), value) == kResultOk;
}

// VST3 wants bus arrangement, sample size and set-up settled while the component is inactive, and
// activation before processing starts. A refusal before activation leaves both flags false, so
// teardown skips those steps.
void Vst3Instance::prepare(double sampleRate, uint32_t maxFrames, SampleSize size) {
    SpeakerArrangement in = kStereo, out = kStereo;
    if (processor_->setBusArrangements(&in, 1, &out, 1) != kResultTrue)
        throw HostError(label_ + " refuses a stereo input and output");
    const int32 symbolic = size == SampleSize::Bits32 ? kSample32 : kSample64;
    if (processor_->canProcessSampleSize(symbolic) != kResultTrue)
        throw HostError(label_ + " does not process " + (size == SampleSize::Bits32 ? "32" : "64") +
                        "-bit samples");
    ProcessSetup setup{kOffline, symbolic, int32(maxFrames), sampleRate};
    if (processor_->setupProcessing(setup) != kResultOk)
        throw HostError(label_ + " refuses the processing set-up");
    if (component_->setActive(1) != kResultOk)
        throw HostError(label_ + " refuses to activate");
    // Set as soon as activation succeeds, so that teardown knows to undo it.
    active_ = true;
    processor_->setProcessing(1);
    processing_ = true;
}

// `size` must be the one given to prepare, since it decides whether the untyped pointers are read
// as float or double. `inputs` and `outputs` each need two channel pointers with room for `frames`
// samples, and `frames` may not exceed prepare's maxFrames.
tresult Vst3Instance::process(SampleSize size, void* const* inputs, void* const* outputs,
                              uint32_t frames, ParameterChanges* changes) {
    AudioBusBuffers in{}, out{};
    // Two channels match the stereo arrangement agreed in prepare.
    in.numChannels = out.numChannels = 2;
    ProcessData data{};
    data.processMode = kOffline;
    if (size == SampleSize::Bits32) {
        data.symbolicSampleSize = kSample32;
        in.channelBuffers32 = reinterpret_cast<float**>(const_cast<void**>(inputs));
        out.channelBuffers32 = reinterpret_cast<float**>(const_cast<void**>(outputs));
    } else {
        data.symbolicSampleSize = kSample64;
        in.channelBuffers64 = reinterpret_cast<double**>(const_cast<void**>(inputs));
        out.channelBuffers64 = reinterpret_cast<double**>(const_cast<void**>(outputs));
    }
    data.numSamples = int32(frames);
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    return processor_->process(data);
}

std::vector<unsigned char> Vst3Instance::componentState() const {
    MemoryStream stream;
    if (component_->getState(&stream) != kResultOk)
        throw HostError(label_ + " refuses to save its component state");
    // Returned as a copy, because the stream ends with this call.
    return stream.bytes();
}

std::vector<unsigned char> Vst3Instance::controllerState() const {
    MemoryStream stream;
    if (controller_->getState(&stream) != kResultOk)
        throw HostError(label_ + " refuses to save its controller state");
    return stream.bytes();
}

bool Vst3Instance::restoreState(const std::vector<unsigned char>& bytes) {
    MemoryStream forComponent(bytes);
    if (component_->setState(&forComponent) != kResultOk)
        return false;
    // The first stream is left wherever the component stopped reading, so the controller gets its
    // own from the start. It is reached only after the component accepted, which keeps a refused
    // state out of the controller.
    MemoryStream forController(bytes);
    // A refusal by the controller also gives false, and by then the component already holds the
    // new state.
    return controller_->setComponentState(&forController) == kResultOk;
}

} // namespace sorvel::vst3host
