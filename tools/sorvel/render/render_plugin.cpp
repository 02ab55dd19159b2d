// `sorvel render --vst`, `--clap`, `--vst3` and every further kind: a plug-in
// binary loaded and driven the way a host does, through the host core.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/hosted_plugin.h"
#include "tools/hostcore/parameter_changes.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/files/audio_reader.h"
#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/plugin_kinds.h"
#include "tools/sorvel/render/render_progress.h"
#include "tools/sorvel/render/seeding.h"

#include <algorithm>
#include <memory>
#include <string>

namespace sorvel::cli {
namespace {

using hostcore::HostedPlugin;
using hostcore::SamplePrecision;

template <typename Sample>
void render(const RenderRequest& request, HostedPlugin& plugin, SamplePrecision precision,
            SampleFormat format) {
    AudioReader reader(request.inputPath);
    const hostcore::InterleavedInput<Sample> input = {
        reader.channels(), reader.frames(),
        [&reader](Sample* interleaved, int64_t count) { reader.read(interleaved, count); }};
    plugin.requireChannels(input.channels, precision, request.inputPath);
    const std::string hint = std::string(" (see sorvel info ") + request.plugin->host.option + ")";
    const auto initial = hostcore::resolveSettings(plugin, request.settings, hint);
    const auto changes = hostcore::resolveTimedChanges(plugin, request.timedSettings, input.frames,
                                                       request.inputPath, hint);

    // OUT is opened before any audio is rendered: a wrong one is reported at once.
    AudioWriter writer(request.outputPath, input.channels, reader.sampleRate(), format,
                       input.frames, request.force, request.format);
    // No block is longer than the input, so the plug-in need not be told of more.
    const auto blockSize = int32_t(std::clamp<int64_t>(input.frames, 1, request.blockSize));
    plugin.prepare(double(reader.sampleRate()), blockSize, precision, initial);
    RenderProgress progress(request, input.frames);
    const hostcore::BlockSink<Sample> toFile = [&](const Sample* interleaved, int64_t frames) {
        writer.write(interleaved, frames);
    };
    plugin.render(input, toFile, changes, [&](int64_t done) { progress.update(done); });
    writer.commit();
}

void renderLoaded(const RenderRequest& request) {
    // Plug-ins seed their noise from rand() as the instance is made.
    const auto plugin =
        request.plugin->host.open(request.pluginPath, [&](const std::function<void()>& create) {
            auto seeding = seedRandomness(request.srandSeed);
            create();
        });
    if (request.precision == Precision::Double) {
        plugin->requirePrecision(SamplePrecision::kDouble);
        render<double>(request, *plugin, SamplePrecision::kDouble, SampleFormat::Float64);
    } else {
        plugin->requirePrecision(SamplePrecision::kSingle);
        render<float>(request, *plugin, SamplePrecision::kSingle, SampleFormat::Float32);
    }
}

} // namespace

void renderWithPlugin(const RenderRequest& request) {
    checkDistinctPaths(request.inputPath, request.outputPath);
    try {
        renderLoaded(request);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
