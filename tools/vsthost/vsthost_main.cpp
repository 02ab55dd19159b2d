// vsthost: the host library as a small test tool on raw interleaved stereo
// files (little-endian 32-bit floats for single precision, 64-bit for double),
// for plug-in binaries the Linux `sorvel` cannot load itself: the Windows x64
// build runs under Wine, the i386 build under qemu with its own PE loader.
#include "tools/hostcore/control_arguments.h"
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/vsthost/block_renderer.h"
#include "tools/vsthost/plugin_report.h"
#include "tools/vsthost/plugin_session.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sorvel::vsthost {
namespace {

using hostcore::HostError;

constexpr int kChannels = 2;
constexpr int32_t kLargestBlock = 1 << 20;

const char kUsage[] =
    "usage:\n"
    "  vsthost render IN.raw OUT.raw --vst DLL --rate R [--precision single|double]\n"
    "                 [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]\n"
    "  vsthost info --vst DLL\n";

struct Arguments {
    std::vector<std::string> positional;
    std::string pluginPath;
    float sampleRate = 0.0f;
    ProcessPrecision precision = ProcessPrecision::Single;
    std::vector<hostcore::NamedControlChange> changes; // frame 0 for --set
    int32_t blockSize = 512;
};

double parseNumber(const std::string& text, const std::string& option) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

long long parseCount(const std::string& text, const std::string& option, long long least,
                     long long most) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < least || value > most)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

Arguments parseArguments(int argc, char** argv) {
    Arguments a;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.compare(0, 2, "--") != 0) {
            a.positional.push_back(arg);
            continue;
        }
        if (i + 1 >= argc)
            throw HostError("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--vst") {
            a.pluginPath = value;
        } else if (arg == "--rate") {
            a.sampleRate = float(parseNumber(value, arg));
            if (!(a.sampleRate > 0.0f))
                throw HostError("bad value for --rate: '" + value + "'");
        } else if (arg == "--precision") {
            if (value != "single" && value != "double")
                throw HostError("bad value for --precision: '" + value + "'");
            a.precision = value == "double" ? ProcessPrecision::Double : ProcessPrecision::Single;
        } else if (arg == "--set") {
            a.changes.push_back(hostcore::parseSetArgument(value));
        } else if (arg == "--set-at") {
            a.changes.push_back(hostcore::parseSetAtArgument(value));
        } else if (arg == "--block") {
            a.blockSize = int32_t(parseCount(value, arg, 1, kLargestBlock));
        } else {
            throw HostError("unknown option " + arg);
        }
    }
    if (a.pluginPath.empty())
        throw HostError("--vst DLL is required");
    return a;
}

template <typename Sample> std::vector<Sample> readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError("cannot open " + path);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    if (bytes.size() % (sizeof(Sample) * kChannels) != 0)
        throw HostError(path + " does not hold whole stereo frames of " +
                        std::to_string(sizeof(Sample) * 8) + "-bit floats");
    std::vector<Sample> samples(bytes.size() / sizeof(Sample));
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(samples.data()));
    return samples;
}

template <typename Sample>
void writeRaw(const std::string& path, const std::vector<Sample>& samples) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(samples.data()),
               std::streamsize(samples.size() * sizeof(Sample)));
    file.close();
    if (!file)
        throw HostError("cannot write " + path);
}

template <typename Sample>
void renderRaw(PluginSession& session, const Arguments& a, ProcessPrecision precision) {
    const std::vector<Sample> input = readRaw<Sample>(a.positional[0]);
    std::vector<hostcore::ParameterChange> changes;
    const auto frames = int64_t(input.size() / kChannels);
    for (const hostcore::NamedControlChange& change : a.changes) {
        if (change.frame > 0 && change.frame >= frames)
            throw HostError("--set-at " + std::to_string(change.frame) + " lies past the end of " +
                            a.positional[0] + " (" + std::to_string(frames) + " frames)");
        const int32_t index = session.findParameter(change.control);
        if (index < 0)
            throw HostError(a.pluginPath + " has no parameter named '" + change.control + "'");
        changes.push_back({change.frame, index, change.value});
    }
    session.open(a.sampleRate, a.blockSize, precision);
    session.resume();
    std::vector<Sample> output;
    renderInterleaved(session, input, hostcore::appendTo(output, kChannels), kChannels, a.blockSize,
                      changes);
    session.close();
    writeRaw(a.positional[1], output);
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command != "render" && command != "info") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Arguments a = parseArguments(argc, argv);
    const auto module = hostcore::loadPluginModule(a.pluginPath);
    PluginSession session(*module, a.pluginPath);
    if (command == "info") {
        if (!a.positional.empty())
            throw HostError("info takes no files");
        session.open(kDefaultSampleRate, kDefaultBlockSize, ProcessPrecision::Single);
        printPluginReport(session, stdout);
        return 0;
    }
    if (a.positional.size() != 2)
        throw HostError("render needs an input and an output file");
    if (a.sampleRate <= 0.0f)
        throw HostError("--rate R is required");
    const AEffect& effect = session.effect();
    if (effect.numInputs != kChannels || effect.numOutputs != kChannels)
        throw HostError(a.pluginPath + " has " + std::to_string(effect.numInputs) + " inputs and " +
                        std::to_string(effect.numOutputs) +
                        " outputs; this tool renders stereo files only");
    session.requireSupport(a.precision);
    if (a.precision == ProcessPrecision::Double)
        renderRaw<double>(session, a, a.precision);
    else
        renderRaw<float>(session, a, a.precision);
    return 0;
}

} // namespace
} // namespace sorvel::vsthost

int main(int argc, char** argv) {
    try {
        return sorvel::vsthost::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vsthost: %s\n", error.what());
    }
    return 1;
}
