/*
 * Carries out one command of a raw-file host, from the command line to an exit code. run() either
 * has the plug-in described or opens it and passes it to renderRaw, which holds the whole input
 * and output in memory. The output file is written last, so an error during loading or rendering
 * leaves an existing one untouched.
 */
#include "tools/rawhost/raw_host.h"

#include "tools/hostcore/host_error.h"
#include "tools/hostcore/parameter_changes.h"
#include "tools/rawhost/raw_arguments.h"
#include "tools/rawhost/raw_file.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace sorvel::rawhost {
namespace {

std::string usage(const char* toolName, const hostcore::HostedKind& kind) {
    const std::string plugin = std::string(kind.option) + " " + kind.placeholder;
    // Two spaces, the tool's name and " render " make the name's length plus 10, so the
    // continuation line starts under IN.raw.
    const std::string indent(std::strlen(toolName) + 10, ' ');
    return std::string("usage:\n  ") + toolName + " render IN.raw OUT.raw " + plugin +
           " --rate R [--precision single|double]\n" + indent +
           "[--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]\n  " + toolName +
           " info " + plugin + "\n";
}

// Sample must match a.precision, because the buffers use the one and the plug-in is prepared with
// the other.
template <typename Sample> void renderRaw(hostcore::HostedPlugin& plugin, const Arguments& a) {
    const std::string& inputPath = a.positional[0];
    const std::vector<Sample> input = readRaw<Sample>(inputPath);
    plugin.requireChannels(kChannels, a.precision, inputPath);
    // Samples are counted across both channels: 200 samples are 100 frames, so the last frame a
    // timed change may name is 99.
    const auto frames = int64_t(input.size() / kChannels);
    const auto initial = hostcore::resolveSettings(plugin, a.settings, "");
    const auto changes =
        hostcore::resolveTimedChanges(plugin, a.timedSettings, frames, inputPath, "");
    // Settings go in here, before any audio, while timed changes go to render().
    plugin.prepare(a.sampleRate, a.blockSize, a.precision, initial);
    std::vector<Sample> output;
    plugin.render(hostcore::inputFrom(input, kChannels), hostcore::appendTo(output, kChannels),
                  changes, {});
    writeRaw(a.positional[1], output);
}

} // namespace

// Returns 0 on success, 2 with the usage text for a missing or unknown command, and 1 when an
// exception was reported.
int run(int argc, char** argv, const char* toolName, const hostcore::HostedKind& kind) {
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command != "render" && command != "info") {
            std::fputs(usage(toolName, kind).c_str(), stderr);
            return 2;
        }
        const Arguments a = parseArguments(argc, argv, kind);
        if (command == "info") {
            if (!a.positional.empty())
                throw hostcore::HostError("info takes no files");
            kind.describe(a.pluginPath, stdout);
            return 0;
        }
        requireRenderArguments(a);
        const auto plugin = kind.open(a.pluginPath, {});
        // Asked before renderRaw so that an unsupported precision fails without reading the input.
        plugin->requirePrecision(a.precision);
        if (a.precision == hostcore::SamplePrecision::kDouble)
            renderRaw<double>(*plugin, a);
        else
            renderRaw<float>(*plugin, a);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", toolName, error.what());
    }
    return 1;
}

} // namespace sorvel::rawhost
