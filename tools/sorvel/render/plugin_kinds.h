// The plug-in binaries `sorvel render` and `sorvel info` can load, one line
// each: the host core's kind (its option, how to open and describe a binary)
// and the JSON form of `sorvel info`. Every kind renders through the same
// code (render_plugin.cpp); messages that list the kinds read them here.
#pragma once

#include "tools/claphost/clap_plugin.h"
#include "tools/hostcore/hosted_plugin.h"
#include "tools/sorvel/render/backends.h"
#include "tools/vst3host/vst3_plugin.h"
#include "tools/vsthost/vst_plugin.h"

#include <string>

namespace sorvel::cli {

struct PluginKind {
    const hostcore::HostedKind& host;
    void (*printJson)(const std::string& pluginPath); // null: no --json for this kind
};

inline constexpr PluginKind kPluginKinds[] = {
    {vsthost::kVstKind, printVstJson},
    {claphost::kClapKind, printClapJson},
    {vst3host::kVst3Kind, printVst3Json},
};

} // namespace sorvel::cli
