// sorvel: equalizes audio files with the Sorvel engine or a plug-in binary.
#include "product/version.h"
#include "tools/controls/control_arguments.h"
#include "tools/sorvel/backends.h"
#include "tools/sorvel/command_error.h"
#include "tools/sorvel/demo.h"
#include "tools/sorvel/render_request.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

constexpr int kLargestBlock = 1 << 20;

const char kUsage[] =
    "usage:\n"
    "  sorvel render IN OUT [--set NAME=VALUE]... [--block N] [--srand N] [--force]\n"
    "                [--engine stereo32|stereo64|mono] [--noise S1[,S2...]]\n"
    "  sorvel render IN OUT --vst PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --clap PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --vst3 PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --au [--set NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel info --vst PATH\n"
    "  sorvel info --clap PATH\n"
    "  sorvel info --vst3 PATH\n"
    "  sorvel info --lv2 BUNDLE|URI\n"
    "  sorvel demo [DIR]\n"
    "  sorvel --help | --version\n";

unsigned long long parseUnsigned(const std::string& text, const char* option,
                                 unsigned long long maximum) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        throw CommandError(std::string("bad value for ") + option + ": '" + text + "'");
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value > maximum)
        throw CommandError(std::string("bad value for ") + option + ": '" + text + "'");
    return value;
}

std::vector<uint32_t> parseNoiseStates(const std::string& text) {
    std::vector<uint32_t> states;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        const std::string item = text.substr(start, comma - start);
        const auto state = uint32_t(parseUnsigned(item, "--noise", UINT32_MAX));
        if (state == 0)
            throw CommandError("bad value for --noise: 0 is the generator's fixed point");
        states.push_back(state);
        if (comma == std::string::npos)
            return states;
        start = comma + 1;
    }
}

EngineForm parseForm(const std::string& text) {
    if (text == "stereo32")
        return EngineForm::Stereo32;
    if (text == "stereo64")
        return EngineForm::Stereo64;
    if (text == "mono")
        return EngineForm::Mono;
    throw CommandError("bad value for --engine: '" + text + "' (stereo32, stereo64 or mono)");
}

Precision parsePrecision(const std::string& text) {
    if (text == "single")
        return Precision::Single;
    if (text == "double")
        return Precision::Double;
    throw CommandError("bad value for --precision: '" + text + "' (single or double)");
}

struct ParsedArguments {
    RenderRequest request;
    std::vector<std::string> positional;
    bool formGiven = false, noiseGiven = false, precisionGiven = false;
};

ParsedArguments parseArguments(int argc, char** argv, int first) {
    ParsedArguments parsed;
    RenderRequest& r = parsed.request;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--au") {
            r.audioUnit = true;
            continue;
        }
        if (arg == "--force") {
            r.force = true;
            continue;
        }
        if (i + 1 >= argc)
            throw CommandError("missing value after " + arg);
        const std::string value = argv[++i];
        if (arg == "--set")
            r.settings.push_back(controls::parseSetArgument(value));
        else if (arg == "--set-at")
            r.timedSettings.push_back(controls::parseSetAtArgument(value));
        else if (arg == "--block")
            r.blockSize = int(parseUnsigned(value, "--block", kLargestBlock));
        else if (arg == "--srand")
            r.srandSeed = unsigned(parseUnsigned(value, "--srand", UINT_MAX));
        else if (arg == "--engine")
            r.form = parseForm(value), parsed.formGiven = true;
        else if (arg == "--noise")
            r.noiseStates = parseNoiseStates(value), parsed.noiseGiven = true;
        else if (arg == "--vst")
            r.vstPath = value;
        else if (arg == "--clap")
            r.clapPath = value;
        else if (arg == "--vst3")
            r.vst3Path = value;
        else if (arg == "--lv2")
            r.lv2Path = value;
        else if (arg == "--precision")
            r.precision = parsePrecision(value), parsed.precisionGiven = true;
        else
            throw CommandError("unknown option " + arg);
    }
    if (r.blockSize < 1)
        throw CommandError("bad value for --block: must be at least 1");
    return parsed;
}

int runRender(int argc, char** argv) {
    ParsedArguments parsed = parseArguments(argc, argv, 2);
    RenderRequest& r = parsed.request;
    if (parsed.positional.size() != 2)
        throw CommandError("render needs an input and an output file");
    r.inputPath = parsed.positional[0];
    r.outputPath = parsed.positional[1];
    const int plugins = int(!r.vstPath.empty()) + int(!r.clapPath.empty()) +
                        int(!r.vst3Path.empty()) + int(r.audioUnit);
    if (plugins > 1)
        throw CommandError("--vst, --clap, --vst3 and --au exclude each other");
    if (plugins > 0 && (parsed.formGiven || parsed.noiseGiven))
        throw CommandError("--engine and --noise apply only to the built-in engine");
    const bool hosted = !r.vstPath.empty() || !r.clapPath.empty() || !r.vst3Path.empty();
    if (parsed.precisionGiven && !hosted)
        throw CommandError("--precision applies only to --vst, --clap and --vst3");
    if (!r.timedSettings.empty() && !hosted)
        throw CommandError("--set-at applies only to --vst, --clap and --vst3");
    if (!r.vstPath.empty())
        renderWithVst(r);
    else if (!r.clapPath.empty())
        renderWithClap(r);
    else if (!r.vst3Path.empty())
        renderWithVst3(r);
    else if (r.audioUnit)
        renderWithAudioUnit(r);
    else
        renderWithEngine(r);
    return 0;
}

int runInfo(int argc, char** argv) {
    ParsedArguments parsed = parseArguments(argc, argv, 2);
    const RenderRequest& r = parsed.request;
    const int formats = int(!r.vstPath.empty()) + int(!r.clapPath.empty()) +
                        int(!r.vst3Path.empty()) + int(!r.lv2Path.empty());
    if (formats != 1 || !parsed.positional.empty())
        throw CommandError("info needs one of --vst PATH, --clap PATH, --vst3 PATH or "
                           "--lv2 BUNDLE|URI and nothing else");
    if (!r.vstPath.empty())
        printVstInfo(r.vstPath);
    else if (!r.clapPath.empty())
        printClapInfo(r.clapPath);
    else if (!r.vst3Path.empty())
        printVst3Info(r.vst3Path);
    else
        printLv2Info(r.lv2Path);
    return 0;
}

int runDemo(int argc, char** argv) {
    if (argc > 3)
        throw CommandError("demo takes at most one folder");
    renderDemo(argc == 3 ? argv[2] : "demo");
    return 0;
}

} // namespace
} // namespace sorvel::cli

int main(int argc, char** argv) {
    using namespace sorvel::cli;
    try {
        const std::string command = argc > 1 ? argv[1] : "";
        if (command == "render")
            return runRender(argc, argv);
        if (command == "info")
            return runInfo(argc, argv);
        if (command == "demo")
            return runDemo(argc, argv);
        if (command == "--help" || command == "-h" || command == "help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (command == "--version") {
            std::printf("sorvel %s\n", sorvel::product::kVersionText);
            return 0;
        }
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const CommandError& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "sorvel: out of memory\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sorvel: %s\n", error.what());
    }
    return 1;
}
