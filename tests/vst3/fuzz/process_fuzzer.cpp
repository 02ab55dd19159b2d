// Feeds one VST3 instance what a broken host or a damaged project could:
// state streams of any length and content for the component and the
// controller, parameter values of any id and value directly and in a block's
// changes (any offsets, any number of points), bus arrangements of any shape,
// blocks with missing, mono or null buffers, unknown sample sizes and any
// frame count, and texts to read as values. After every call the controls
// must be finite and the saved state 32 bytes that read back.
#include "tests/support/fuzz_input.h"
#include "tools/vst3host/host_objects.h"
#include "vst3/factory.h"
#include "vst3/interface/component.h"
#include "vst3/interface/controller.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace vst3abi;
using sorvel::vst3host::MemoryStream;
using sorvel::vst3host::ParameterChanges;

using Input = sorvel::test::FuzzInput;

// Mostly ids the plug-in knows, sometimes any.
ParamID parameterId(Input& in) {
    // A byte below 200 gives 0 to 8, so 17 becomes 8, the first id past the eight controls. Higher
    // bytes have the whole id read from the input.
    const uint8_t pick = in.byte();
    return pick < 200 ? ParamID(pick % 9) : in.value<ParamID>();
}

// Mostly plain values, sometimes any bits (NaN, infinities, huge).
double parameterValue(Input& in) {
    // Bytes 0 to 159 spread from -0.1 to about 1.14, a little past 0..1 at both ends; 128 gives
    // 0.9.
    const uint8_t pick = in.byte();
    return pick < 160 ? double(pick) / 128.0 - 0.1 : in.value<double>();
}

// A state: usually 32 bytes with any content, sometimes another length.
std::vector<unsigned char> stateBytes(Input& in) {
    // From 200 on, the remainder gives lengths 0 to 45 and 60 to 69, so 255 asks for 45 bytes.
    const uint8_t pick = in.byte();
    return in.bytes(pick < 200 ? 32 : pick % 70);
}

// Reads the values through the controller and the state through the component, after each step, so
// a bad value is caught at the step that let it in. Aborting is how a failure is reported to
// libFuzzer.
void checkControls(IEditController& controller, IComponent& component) {
    for (ParamID id = 0; id < 8; ++id)
        if (!std::isfinite(controller.getParamNormalized(id)))
            std::abort();
    MemoryStream saved;
    if (component.getState(&saved) != kResultOk || saved.bytes().size() != 32)
        std::abort();
    // The state goes back into the component that wrote it: whatever it saves, it must also
    // accept.
    MemoryStream again(saved.bytes());
    if (component.setState(&again) != kResultOk)
        std::abort();
}

// The symbolic size is passed apart from the Sample type because the caller sometimes takes it
// from the input. All buffers live in this call, so the processor must be done with them when
// process returns.
template <typename Sample>
void processBlock(Input& in, IAudioProcessor& processor, int32 symbolic) {
    // Either an even count from 0 to 510, or a remainder that keeps its sign and so lies between
    // -4095 and 4095.
    const int32 frames = in.byte() < 240 ? int32(in.byte()) * 2 : in.value<int32>() % 4096;
    // A negative count gets empty buffers, but numSamples below still carries the negative number.
    const size_t length = size_t(frames > 0 ? frames : 0);
    // Channels 0 and 1 belong to the input bus, 2 and 3 to the output bus, which is the 2 * bus +
    // c used below.
    std::vector<Sample> channels[4];
    Sample* pointers[2][2];
    for (int c = 0; c < 4; ++c) {
        channels[c].resize(length);
        for (Sample& sample : channels[c])
            sample = Sample(in.byte()) / Sample(100) - Sample(1);
    }
    // Each bit spoils one thing. The low four take away single channels, 0x10 frees the channel
    // counts, 0x20 drops the channel lists, 0x40 reports no input bus and 0x80 nulls the input
    // list. A shape of 0x05 removes the left input and the left output.
    const uint8_t shape = in.byte();
    for (int bus = 0; bus < 2; ++bus)
        for (int c = 0; c < 2; ++c)
            pointers[bus][c] =
                (shape >> (2 * bus + c)) & 1 ? nullptr : channels[2 * bus + c].data();
    AudioBusBuffers buses[2] = {};
    for (int bus = 0; bus < 2; ++bus) {
        buses[bus].numChannels = (shape & 0x10) ? int32(in.byte() % 4) : 2;
        // The choice must be made at compile time, since the pointer type fits just one of the two
        // members.
        if constexpr (sizeof(Sample) == sizeof(float))
            buses[bus].channelBuffers32 = (shape & 0x20) ? nullptr : pointers[bus];
        else
            buses[bus].channelBuffers64 = (shape & 0x20) ? nullptr : pointers[bus];
    }
    ParameterChanges changes;
    const int count = in.byte() % 6;
    // Up to five points with offsets from -8 to 247, so they can fall before the block or past its
    // end, and in any order.
    for (int i = 0; i < count; ++i)
        changes.add(parameterId(in), int32(in.byte()) - 8, parameterValue(in));
    ProcessData data{};
    data.symbolicSampleSize = symbolic;
    data.numSamples = frames;
    data.numInputs = (shape & 0x40) ? 0 : 1;
    data.numOutputs = 1;
    data.inputs = (shape & 0x80) ? nullptr : &buses[0];
    data.outputs = &buses[1];
    data.inputParameterChanges = count > 0 ? &changes : nullptr;
    processor.process(data);
}

} // namespace

// Creates one component, gets its processor and controller by queryInterface, and keeps all three
// for the whole run. Each step takes a byte to choose a call and is followed by checkControls, so
// state left by one call is there for the next. Blocks can arrive before any setup, as the input
// sets the order. Fresh objects for each input keep a finding repeatable from its bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    IPluginFactory* factory = sorvel::vst3::pluginFactory();
    PClassInfo info{};
    factory->getClassInfo(0, &info);
    void* object = nullptr;
    if (factory->createInstance(info.cid, IComponent::kIid.bytes, &object) != kResultOk)
        std::abort();
    auto* component = static_cast<IComponent*>(object);
    void* processorObject = nullptr;
    void* controllerObject = nullptr;
    component->queryInterface(IAudioProcessor::kIid.bytes, &processorObject);
    component->queryInterface(IEditController::kIid.bytes, &controllerObject);
    auto* processor = static_cast<IAudioProcessor*>(processorObject);
    auto* controller = static_cast<IEditController*>(controllerObject);
    component->initialize(nullptr);

    // Ends when the input is used up, or after 64 steps so that a long input cannot make a run
    // slow.
    for (int step = 0; step < 64 && !in.empty(); ++step) {
        switch (in.byte() % 10) {
        case 0: {
            MemoryStream stream(stateBytes(in));
            component->setState(&stream);
            break;
        }
        case 1: {
            MemoryStream stream(stateBytes(in));
            controller->setState(&stream);
            break;
        }
        case 2: {
            MemoryStream stream(stateBytes(in));
            controller->setComponentState(&stream);
            break;
        }
        case 3:
            controller->setParamNormalized(parameterId(in), parameterValue(in));
            break;
        case 4: {
            // The first two are inputs and the last two outputs. Counts of 0 to 2 stay inside each
            // half.
            SpeakerArrangement arrangements[4];
            for (SpeakerArrangement& a : arrangements)
                a = in.byte() < 200 ? SpeakerArrangement(in.byte() % 8) : in.value<uint64>();
            processor->setBusArrangements(arrangements, int32(in.byte() % 3), arrangements + 2,
                                          int32(in.byte() % 3));
            break;
        }
        case 5: {
            // The sample size is 0, 1 or 2, of which 2 is no known size. The rate is 44100 to
            // 44355, or any bits at all.
            ProcessSetup setup{kRealtime, int32(in.byte() % 3), 4096,
                               in.byte() < 200 ? 44100.0 + in.byte() : in.value<double>()};
            // VST3 allows setupProcessing only while the component is inactive, so it is switched
            // off first and on again after.
            component->setActive(0);
            processor->setupProcessing(setup);
            component->setActive(1);
            break;
        }
        case 6:
            processBlock<float>(in, *processor, kSample32);
            break;
        case 7:
            processBlock<double>(in, *processor, in.byte() < 230 ? kSample64 : in.value<int32>());
            break;
        case 8: {
            String128 text = {};
            controller->getParamStringByValue(parameterId(in), parameterValue(in), text);
            break;
        }
        default: {
            // The length is at most 38, so zeros remain at the end of the 40 units and the text is
            // terminated whatever is written.
            TChar text[40] = {};
            const int length = in.byte() % 39;
            for (int i = 0; i < length; ++i)
                text[i] =
                    in.byte() < 220 ? TChar("0123456789.-+e "[in.byte() % 15]) : in.value<TChar>();
            ParamValue value = 0.0;
            controller->getParamValueByString(parameterId(in), text, value);
            break;
        }
        }
        checkControls(*controller, *component);
    }

    component->setActive(0);
    component->terminate();
    // createInstance and both queryInterface calls each handed out a reference, so three releases
    // are due even if they lead to one object.
    controller->release();
    processor->release();
    component->release();
    return 0;
}
