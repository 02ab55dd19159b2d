// vst3host: the VST3 host library as a small test tool on raw interleaved
// stereo files (little-endian 32-bit floats, or 64-bit for double precision),
// for VST3 modules the Linux `sorvel` cannot load itself: the Windows x64
// build runs under Wine.
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_renderer.h"
#include "tools/vst3host/vst3_report.h"
#include "tools/vsthost/host_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sorvel::vst3host {
namespace {

using vsthost::HostError;

constexpr int kChannels = 2;
constexpr long long kLargestBlock = 1 << 20;

const char kUsage[] =
    "usage:\n"
    "  vst3host render IN.raw OUT.raw --vst3 PATH --rate R [--precision single|double]\n"
    "                  [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]\n"
    "  vst3host info --vst3 PATH\n";

struct NamedChange {
    int64_t frame;
    std::string name;
    double value;
};

struct Arguments {
    std::vector<std::string> positional;
    std::string pluginPath;
    double sampleRate = 0.0;
    bool doublePrecision = false;
    std::vector<NamedChange> changes; // frame 0 for --set
    uint32_t blockSize = 512;
};

double parseNumber(const std::string& text, const std::string& option) {
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

long long parseCount(const std::string& text, const std::string& option, long long most) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE || value < 0 || value > most)
        throw HostError("bad value for " + option + ": '" + text + "'");
    return value;
}

NamedChange parseChange(const std::string& text, int64_t frame, const std::string& option) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw HostError("bad value for " + option + ": '" + text + "'");
    // As `sorvel render` reads it: the value as a 32-bit float.
    return {frame, text.substr(0, equals),
            double(float(parseNumber(text.substr(equals + 1), option)))};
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
        if (arg == "--vst3") {
            a.pluginPath = value;
        } else if (arg == "--rate") {
            a.sampleRate = parseNumber(value, arg);
        } else if (arg == "--precision") {
            if (value != "single" && value != "double")
                throw HostError("bad value for --precision: '" + value + "'");
            a.doublePrecision = value == "double";
        } else if (arg == "--set") {
            a.changes.push_back(parseChange(value, 0, arg));
        } else if (arg == "--set-at") {
            const size_t colon = value.find(':');
            if (colon == std::string::npos)
                throw HostError("bad value for --set-at: '" + value + "'");
            const auto frame = parseCount(value.substr(0, colon), arg, INT64_MAX);
            a.changes.push_back(parseChange(value.substr(colon + 1), frame, arg));
        } else if (arg == "--block") {
            a.blockSize = uint32_t(parseCount(value, arg, kLargestBlock));
            if (a.blockSize == 0)
                throw HostError("bad value for --block: must be at least 1");
        } else {
            throw HostError("unknown option " + arg);
        }
    }
    if (a.pluginPath.empty())
        throw HostError("--vst3 PATH is required");
    return a;
}

template <typename Sample> std::vector<Sample> readRaw(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw HostError("cannot open " + path);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    if (bytes.size() % (sizeof(Sample) * kChannels) != 0)
        throw HostError(path + " does not hold whole stereo frames");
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

template <typename Sample> void renderRaw(Vst3Instance& instance, const Arguments& a) {
    const std::vector<Sample> input = readRaw<Sample>(a.positional[0]);
    const auto frames = int64_t(input.size() / kChannels);
    std::vector<ParameterChange> changes;
    for (const NamedChange& change : a.changes) {
        if (change.frame > 0 && change.frame >= frames)
            throw HostError("--set-at " + std::to_string(change.frame) + " lies past the end of " +
                            a.positional[0]);
        const int index = instance.findParameter(change.name);
        if (index < 0)
            throw HostError(instance.label() + " has no parameter named '" + change.name + "'");
        changes.push_back({change.frame, index, change.value});
    }
    instance.prepare(a.sampleRate, a.blockSize,
                     sizeof(Sample) == sizeof(float) ? SampleSize::Bits32 : SampleSize::Bits64);
    std::vector<Sample> output;
    renderInterleaved(instance, input, output, a.blockSize, changes);
    writeRaw(a.positional[1], output);
}

int run(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command != "render" && command != "info") {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const Arguments a = parseArguments(argc, argv);
    const Vst3Module module(a.pluginPath);
    if (command == "info") {
        printVst3Report(module, stdout);
        return 0;
    }
    if (a.positional.size() != 2)
        throw HostError("render needs an input and an output file");
    if (!(a.sampleRate > 0.0))
        throw HostError("--rate R is required");
    Vst3Instance instance(module, module.firstAudioModule());
    if (instance.inputBuses().empty() || instance.inputBuses()[0].channelCount != kChannels ||
        instance.outputBuses().empty() || instance.outputBuses()[0].channelCount != kChannels)
        throw HostError(instance.label() + " has no stereo main buses");
    if (a.doublePrecision)
        renderRaw<double>(instance, a);
    else
        renderRaw<float>(instance, a);
    return 0;
}

} // namespace
} // namespace sorvel::vst3host

int main(int argc, char** argv) {
    try {
        return sorvel::vst3host::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vst3host: %s\n", error.what());
    }
    return 1;
}
