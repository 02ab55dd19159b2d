// The command line of the raw-file test hosts (raw_host.h).
#pragma once

#include "tools/hostcore/control_change.h"
#include "tools/hostcore/hosted_plugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::rawhost {

struct Arguments {
    std::vector<std::string> positional;
    std::string pluginPath;
    double sampleRate = 0.0;
    hostcore::SamplePrecision precision = hostcore::SamplePrecision::kSingle;
    std::vector<hostcore::NamedControlChange> settings;      // --set, in order
    std::vector<hostcore::NamedControlChange> timedSettings; // --set-at, in order
    int32_t blockSize = 512;
};

// Reads argv[2] onwards (argv[1] is the command); `kind` names the option
// that takes the plug-in's path. Throws HostError.
Arguments parseArguments(int argc, char** argv, const hostcore::HostedKind& kind);

// What render needs beyond what info does. Throws HostError.
void requireRenderArguments(const Arguments& arguments);

} // namespace sorvel::rawhost
