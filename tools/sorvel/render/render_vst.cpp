// `sorvel render --vst` and `sorvel info --vst`: a VST 2.4 plug-in binary
// loaded and driven the way a host does, through the vsthost library.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/seeding.h"
#include "tools/vsthost/block_renderer.h"
#include "tools/vsthost/plugin_report.h"
#include "tools/vsthost/plugin_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace sorvel::cli {
namespace {

using vsthost::PluginSession;
using vsthost::ProcessPrecision;

// A negative index means the session knows no such name. It becomes a CommandError here, so
// callers only get an index they can use.
int32_t parameterIndex(PluginSession& session, const std::string& name) {
    const int32_t index = session.findParameter(name);
    if (index < 0)
        throw CommandError(session.label() + " has no parameter named '" + name +
                           "' (see sorvel info --vst)");
    return index;
}

// Inputs and outputs must each equal the file's channel count: a plug-in with one input and two
// outputs is refused for a mono file and for a stereo one.
void checkChannels(const PluginSession& session, int channels, const std::string& inputPath) {
    const AEffect& effect = session.effect();
    if (effect.numInputs != channels || effect.numOutputs != channels)
        throw CommandError(session.label() + " has " + std::to_string(effect.numInputs) +
                           " inputs and " + std::to_string(effect.numOutputs) + " outputs, but " +
                           inputPath + " has " + std::to_string(channels) + " channels");
}

// Whatever can refuse the request by name, channel count or frame is checked before the writer is
// constructed, so such an error leaves OUT alone. The session is then opened, set, resumed, run
// and closed in that order. Its block size is the input length held between 1 and the requested
// size: 100 frames with blocks of 512 open it with 100, and an empty input with 1.
template <typename Sample>
void render(const RenderRequest& request, PluginSession& session, const AudioData<Sample>& input,
            ProcessPrecision precision, SampleFormat format) {
    checkChannels(session, input.channels, request.inputPath);
    // Names become indices here, but the values are kept back until the session has been opened.
    std::vector<std::pair<int32_t, float>> initial;
    for (const NamedControlChange& setting : request.settings)
        initial.emplace_back(parameterIndex(session, setting.control), setting.value);
    std::vector<hostcore::ParameterChange> changes;
    for (const NamedControlChange& timed : request.timedSettings) {
        // Frames count from 0, so with 1000 frames of input a change at 999 is accepted and one at
        // 1000 is refused.
        if (timed.frame >= input.frames)
            throw CommandError("--set-at " + std::to_string(timed.frame) +
                               " lies past the end of " + request.inputPath + " (" +
                               std::to_string(input.frames) + " frames)");
        changes.push_back({timed.frame, parameterIndex(session, timed.control), timed.value});
    }

    // OUT is opened before any audio is rendered: a wrong one is reported at once.
    AudioWriter writer(request.outputPath, input.channels, input.sampleRate, format, input.frames,
                       request.force);
    // No block is longer than the input, so the plug-in need not be told of more.
    const auto blockSize = int32_t(std::clamp<int64_t>(input.frames, 1, request.blockSize));
    // A host hands its rate over as a 32-bit float; the engine path does the same.
    session.open(float(input.sampleRate), blockSize, precision);
    // The starting values go in before resume, so they are in place when the first block is
    // processed.
    for (const auto& [index, value] : initial)
        session.setParameter(index, value);
    session.resume();
    // With progress switched off the length passed is 0; the renderer's callback below still calls
    // update either way.
    Progress progress("render", request.showProgress ? input.frames : 0);
    const hostcore::BlockSink<Sample> toFile = [&](const Sample* interleaved, int64_t frames) {
        writer.write(interleaved, frames);
    };
    vsthost::renderInterleaved(session, input.interleaved, toFile, input.channels, blockSize,
                               changes, [&](int64_t done) { progress.update(done); });
    // The commit comes last: an exception from rendering or from closing the plug-in skips it.
    session.close();
    writer.commit();
}

// The module is declared before the session and so is destroyed after it, also when an exception
// unwinds; the session refers to the module throughout.
void renderLoaded(const RenderRequest& request) {
    const auto module = hostcore::loadPluginModule(request.vstPath);
    // The turn on rand() covers the construction of the session, where a plug-in can draw its
    // noise seeds. It is given up straight afterwards, so other renders wait for that step only
    // and not for this file's audio.
    auto seeding = seedRandomness(request.srandSeed);
    PluginSession session(*module, request.vstPath);
    seeding.unlock();
    // The precision decides three things that must agree: the mode the plug-in is run in, the
    // sample type the input is read as, and the format of OUT. Support is required before the
    // input is read, so a plug-in without that mode is refused first.
    if (request.precision == Precision::Double) {
        session.requireSupport(ProcessPrecision::Double);
        const AudioData<double> input = readAudioDouble(request.inputPath);
        render(request, session, input, ProcessPrecision::Double, SampleFormat::Float64);
    } else {
        session.requireSupport(ProcessPrecision::Single);
        const AudioData<float> input = readAudioFloat(request.inputPath);
        render(request, session, input, ProcessPrecision::Single, SampleFormat::Float32);
    }
}

} // namespace

// The paths are compared before anything is loaded or opened. A HostError from the host library is
// rethrown as a CommandError with the same text, so callers meet the tool's own error type.
void renderWithVst(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    try {
        renderLoaded(request);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

// There is no audio file to take a rate or block size from, so the library's defaults are used.
// The report is printed while the session is still open.
void printVstInfo(const std::string& pluginPath) {
    try {
        const auto module = hostcore::loadPluginModule(pluginPath);
        PluginSession session(*module, pluginPath);
        session.open(vsthost::kDefaultSampleRate, vsthost::kDefaultBlockSize,
                     ProcessPrecision::Single);
        vsthost::printPluginReport(session, stdout);
        session.close();
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

// The whole document is built before anything is printed, so a HostError on the way produces no
// partial JSON.
void printVstJson(const std::string& pluginPath) {
    try {
        const auto module = hostcore::loadPluginModule(pluginPath);
        PluginSession session(*module, pluginPath);
        session.open(vsthost::kDefaultSampleRate, vsthost::kDefaultBlockSize,
                     ProcessPrecision::Single);
        const AEffect& effect = session.effect();
        // Nothing in this session has set a parameter, so the current values read below are the
        // ones reported as defaults.
        nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
        // VST parameters are normalised: 0..1 is the whole range.
        for (int32_t i = 0; i < effect.numParams; ++i)
            parameters.push_back({{"index", i},
                                  {"name", session.parameterName(i)},
                                  {"minimum", 0.0},
                                  {"maximum", 1.0},
                                  {"default", session.getParameter(i)},
                                  {"label", session.parameterLabel(i)},
                                  {"display", session.parameterDisplay(i)}});
        // The ID is spelled as four characters, highest byte first: 0x41424344 gives "ABCD". The
        // cast to unsigned keeps the shift free of sign bits, and the conversion to char keeps the
        // low eight bits of each result.
        std::string id;
        for (int shift = 24; shift >= 0; shift -= 8)
            id += char(uint32_t(effect.uniqueID) >> shift);
        const nlohmann::ordered_json document = {{"kind", "vst"},
                                                 {"path", pluginPath},
                                                 {"name", session.effectName()},
                                                 {"vendor", session.vendorString()},
                                                 {"product", session.productString()},
                                                 {"vendor_version", session.vendorVersion()},
                                                 {"unique_id", id},
                                                 {"unique_id_number", effect.uniqueID},
                                                 {"inputs", effect.numInputs},
                                                 {"outputs", effect.numOutputs},
                                                 {"parameters", parameters}};
        // The document holds its own copies of the numbers and texts by now, so the session is no
        // longer needed.
        session.close();
        // A name with bytes that are not UTF-8 is shown with replacements, not refused.
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
