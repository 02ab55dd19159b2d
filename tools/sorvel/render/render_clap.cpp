// `sorvel render --clap` and `sorvel info --clap`: a CLAP plug-in file loaded
// and driven the way a host does, through the CLAP host library.
#include "tools/claphost/clap_instance.h"
#include "tools/claphost/clap_renderer.h"
#include "tools/claphost/clap_report.h"
#include "tools/hostcore/host_error.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/host_parameter_changes.h"
#include "tools/sorvel/render/seeding.h"

#include <algorithm>
#include <cstdlib>

namespace sorvel::cli {
namespace {

using claphost::ClapInstance;
using claphost::ClapLibrary;

// Compares only the first port of each direction with the input's channel count; further ports may
// have any width. The precision test is stricter and covers every port in both directions.
void checkPorts(const ClapInstance& instance, int channels, const std::string& inputPath,
                Precision precision) {
    const auto& inputs = instance.inputPorts();
    const auto& outputs = instance.outputPorts();
    // The emptiness tests stand first because the later operands index element 0 of each list.
    if (inputs.empty() || outputs.empty() || inputs[0].channelCount != uint32_t(channels) ||
        outputs[0].channelCount != uint32_t(channels))
        throw CommandError(instance.label() + " has no main input and output port of " +
                           std::to_string(channels) + " channels, as " + inputPath + " has");
    if (precision == Precision::Double) {
        // One port without the 64-bit flag, on either side, is enough to refuse a double render.
        for (const auto* ports : {&inputs, &outputs})
            for (const claphost::AudioPort& port : *ports)
                if ((port.flags & clapabi::kAudioPortSupports64Bits) == 0)
                    throw CommandError(instance.label() + " does not process 64-bit samples");
    }
}

// Sample must agree with request.precision, since the port check reads the request and not the
// template argument; renderLoaded keeps the two paired.
template <typename Sample>
void render(const RenderRequest& request, ClapInstance& instance, const AudioData<Sample>& input,
            SampleFormat format) {
    checkPorts(instance, input.channels, request.inputPath, request.precision);
    // Ports and parameter changes are settled before OUT is opened, so an error in either leaves
    // OUT untouched.
    const auto changes = hostParameterChanges(request, input.frames, instance, "--clap");

    // OUT is opened before any audio is rendered: a wrong one is reported at once.
    AudioWriter writer(request.outputPath, input.channels, input.sampleRate, format, input.frames,
                       request.force);
    // No block is longer than the input, so the plug-in need not be told of more.
    const auto blockSize = uint32_t(std::clamp<int64_t>(input.frames, 1, request.blockSize));
    // A host hands its rate over as it is; the plug-in decides its own precision.
    instance.activate(double(input.sampleRate), blockSize);
    // Processing starts only once the instance is active, and activation needs the block size
    // worked out above: 300 frames with a block of 512 give 300, and an empty input gives 1.
    instance.startProcessing();
    Progress progress("render", request.showProgress ? input.frames : 0);
    const hostcore::BlockSink<Sample> toFile = [&](const Sample* interleaved, int64_t frames) {
        writer.write(interleaved, frames);
    };
    claphost::renderInterleaved(instance, input.interleaved, toFile, input.channels, blockSize,
                                changes, [&](int64_t done) { progress.update(done); });
    // Reached only when every block was rendered and written; an exception on the way skips the
    // commit.
    writer.commit();
}

void renderLoaded(const RenderRequest& request) {
    // Declared ahead of the instance so that it is destroyed after it: the instance runs code that
    // lives in the loaded library.
    const ClapLibrary library(request.clapPath);
    if (library.pluginCount() == 0)
        throw CommandError(request.clapPath + " holds no plug-in");
    // rand() is state shared by the whole process, so the seeding guard is held until the
    // constructor below has returned and is released before the long render.
    auto seeding = seedRandomness(request.srandSeed);
    // Only the first plug-in in the file is rendered, whatever the count.
    ClapInstance instance(library, 0);
    seeding.unlock();
    // The precision picks the sample type and the output format together: double goes to Float64,
    // anything else to Float32.
    if (request.precision == Precision::Double) {
        const AudioData<double> input = readAudioDouble(request.inputPath);
        render(request, instance, input, SampleFormat::Float64);
    } else {
        const AudioData<float> input = readAudioFloat(request.inputPath);
        render(request, instance, input, SampleFormat::Float32);
    }
}

} // namespace

void renderWithClap(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    // Host errors from loading, activation and rendering all leave here as CommandError with the
    // same text.
    try {
        renderLoaded(request);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

void printClapInfo(const std::string& pluginPath) {
    try {
        const ClapLibrary library(pluginPath);
        claphost::printClapReport(library, stdout);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

// The whole document is built before anything is printed, so a plug-in that fails to load yields
// an error and no partial JSON.
void printClapJson(const std::string& pluginPath) {
    try {
        const ClapLibrary library(pluginPath);
        nlohmann::ordered_json plugins = nlohmann::ordered_json::array();
        for (uint32_t index = 0; index < library.pluginCount(); ++index) {
            // Parameters are read from a live instance, so each plug-in is created in turn and
            // destroyed at the end of its pass, without being activated.
            ClapInstance instance(library, index);
            const auto& d = instance.descriptor();
            // A std::string must not be built from a null pointer, so a missing descriptor text
            // becomes an empty one.
            const auto text = [](const char* t) { return std::string(t != nullptr ? t : ""); };
            nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
            // A braced list made only of pairs that start with a string becomes a JSON object, and
            // ordered_json keeps the keys as written here. The display text is the instance's own
            // wording of the default value.
            for (const claphost::ParameterInfo& p : instance.parameters())
                parameters.push_back({{"id", p.id},
                                      {"name", p.name},
                                      {"minimum", p.minValue},
                                      {"maximum", p.maxValue},
                                      {"default", p.defaultValue},
                                      {"display", instance.valueText(p.id, p.defaultValue)}});
            plugins.push_back({{"id", text(d.id)},
                               {"name", text(d.name)},
                               {"vendor", text(d.vendor)},
                               {"version", text(d.version)},
                               {"description", text(d.description)},
                               {"parameters", parameters}});
        }
        const nlohmann::ordered_json document = {
            {"kind", "clap"}, {"path", pluginPath}, {"plugins", plugins}};
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
