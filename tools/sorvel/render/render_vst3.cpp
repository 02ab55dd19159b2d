// `sorvel render --vst3` and `sorvel info --vst3`: a VST3 bundle loaded and
// driven the way a host does, through the VST3 host library.
#include "tools/hostcore/host_error.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/host_parameter_changes.h"
#include "tools/sorvel/render/seeding.h"
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_renderer.h"
#include "tools/vst3host/vst3_report.h"

#include <algorithm>
#include <cstdlib>

namespace sorvel::cli {
namespace {

using vst3host::Vst3Instance;
using vst3host::Vst3Module;

// A fixed-size text field of a factory record, which need not be terminated.
template <size_t Size> std::string text(const char (&field)[Size]) {
    // The scan stops at the first NUL or at the end of the array. A field of 64 characters with no
    // NUL yields all 64, where a plain C string conversion would read on past it.
    size_t length = 0;
    while (length < Size && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

// Sample decides both the input's type and the size the plug-in is prepared for. Buses and
// parameter changes are checked before the writer is constructed, so an error there leaves OUT
// alone.
template <typename Sample>
void render(const RenderRequest& request, Vst3Instance& instance, const AudioData<Sample>& input,
            SampleFormat format) {
    const auto& inputs = instance.inputBuses();
    const auto& outputs = instance.outputBuses();
    // Only the first bus on each side has to be stereo; further buses do not cause a refusal. The
    // empty checks must stand before the [0] accesses, which they guard by short-circuit.
    if (input.channels != 2 || inputs.empty() || outputs.empty() || inputs[0].channelCount != 2 ||
        outputs[0].channelCount != 2)
        throw CommandError(instance.label() + " takes stereo on its main buses; " +
                           request.inputPath + " has " + std::to_string(input.channels) +
                           " channels");
    // Parameter values reach the plug-in through this one list during rendering; unlike the VST
    // 2.4 path, nothing here sets them on the instance beforehand.
    const auto changes = hostParameterChanges(request, input.frames, instance, "--vst3");

    // OUT is opened before any audio is rendered: a wrong one is reported at once.
    AudioWriter writer(request.outputPath, input.channels, input.sampleRate, format, input.frames,
                       request.force);
    // No block is longer than the input, so the plug-in need not be told of more.
    const auto blockSize = uint32_t(std::clamp<int64_t>(input.frames, 1, request.blockSize));
    // A float input selects 32-bit processing and a double input 64-bit. The rate is passed as a
    // double, without the narrowing to float that the VST 2.4 path does.
    instance.prepare(double(input.sampleRate), blockSize,
                     sizeof(Sample) == sizeof(float) ? vst3host::SampleSize::Bits32
                                                     : vst3host::SampleSize::Bits64);
    Progress progress("render", request.showProgress ? input.frames : 0);
    const hostcore::BlockSink<Sample> toFile = [&](const Sample* interleaved, int64_t frames) {
        writer.write(interleaved, frames);
    };
    // The renderer hands finished frames to the sink, which writes them to OUT. An exception here
    // skips the commit below.
    vst3host::renderInterleaved(instance, input.interleaved, toFile, blockSize, changes,
                                [&](int64_t done) { progress.update(done); });
    writer.commit();
}

// The module must outlive the instance made from it; declaring it first ensures that, because
// locals are destroyed in reverse order.
void renderLoaded(const RenderRequest& request) {
    const Vst3Module module(request.vst3Path);
    const size_t index = module.firstAudioModule();
    // The turn on rand() is held only while the plug-in is instantiated, when it can draw its
    // noise seeds, and is released before the input is read.
    auto seeding = seedRandomness(request.srandSeed);
    Vst3Instance instance(module, index);
    seeding.unlock();
    // The sample type read and the format written are chosen together, so a double render is
    // stored as 64-bit floats and a single one as 32-bit floats.
    if (request.precision == Precision::Double) {
        const AudioData<double> input = readAudioDouble(request.inputPath);
        render(request, instance, input, SampleFormat::Float64);
    } else {
        const AudioData<float> input = readAudioFloat(request.inputPath);
        render(request, instance, input, SampleFormat::Float32);
    }
}

} // namespace

// The paths are compared before the bundle is loaded, and a HostError leaves as a CommandError
// with the same text.
void renderWithVst3(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    try {
        renderLoaded(request);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

// The report works from the module alone; no session or instance is set up here.
void printVst3Info(const std::string& pluginPath) {
    try {
        const Vst3Module module(pluginPath);
        vst3host::printVst3Report(module, stdout);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

// Classes are listed in factory order, and the document is printed only once complete, so a class
// that fails to instantiate gives an error instead of half a listing.
void printVst3Json(const std::string& pluginPath) {
    try {
        const Vst3Module module(pluginPath);
        const vst3abi::PFactoryInfo factory = module.factoryInfo();
        nlohmann::ordered_json classes = nlohmann::ordered_json::array();
        // The loop counts by index because an instance is created from a class's position in the
        // module.
        for (size_t index = 0; index < module.classes().size(); ++index) {
            const Vst3Module::ClassDescription& c = module.classes()[index];
            nlohmann::ordered_json entry = {{"name", text(c.info.name)},
                                            {"category", text(c.info.category)}};
            // Without the second info record these three keys are left out, not written as empty
            // strings.
            if (c.hasInfo2) {
                entry["subcategories"] = text(c.info2.subCategories);
                entry["vendor"] = text(c.info2.vendor);
                entry["version"] = text(c.info2.version);
            }
            // Only audio module classes are instantiated, so other classes have no "parameters"
            // key at all. An audio class without parameters still gets an empty array.
            if (text(c.info.category) == vst3abi::kAudioModuleClass) {
                // The instance lives for this block only, so it is gone before the next class is
                // looked at.
                const Vst3Instance instance(module, index);
                nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
                for (const vst3host::ParameterDescription& p : instance.parameters())
                    parameters.push_back({{"id", p.id},
                                          {"name", p.title},
                                          {"units", p.units},
                                          {"minimum", 0.0},
                                          {"maximum", 1.0},
                                          {"default", p.defaultValue},
                                          {"display", instance.valueText(p.id, p.defaultValue)}});
                entry["parameters"] = parameters;
            }
            classes.push_back(entry);
        }
        const nlohmann::ordered_json document = {{"kind", "vst3"},
                                                 {"path", pluginPath},
                                                 {"vendor", text(factory.vendor)},
                                                 {"url", text(factory.url)},
                                                 {"classes", classes}};
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
