// The command line shared by the raw-file test hosts (vst3host, claphost):
//   TOOL render IN.raw OUT.raw --KIND PATH --rate R [--precision single|double]
//        [--set NAME=VALUE]... [--set-at FRAME:NAME=VALUE]... [--block N]
//   TOOL info --KIND PATH
#pragma once

#include "tools/hostcore/control_change.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::rawhost {

struct Arguments {
    std::vector<std::string> positional;
    std::string pluginPath;
    double sampleRate = 0.0;
    bool doublePrecision = false;
    std::vector<hostcore::NamedControlChange> changes; // frame 0 for --set
    uint32_t blockSize = 512;
};

// How a kind of plug-in is named on the command line: `option` ("--clap")
// takes the plug-in's path, shown as `placeholder` ("FILE") in messages.
struct PluginOption {
    const char* option;
    const char* placeholder;
};

// Reads argv[2] onwards (argv[1] is the command). Throws HostError.
Arguments parseArguments(int argc, char** argv, const PluginOption& plugin);

// What render needs beyond what info does. Throws HostError.
void requireRenderArguments(const Arguments& arguments);

} // namespace sorvel::rawhost
