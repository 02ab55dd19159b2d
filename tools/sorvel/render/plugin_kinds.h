// The plug-in binaries `sorvel render` and `sorvel info` can load, one line
// each: the option that names the binary, where its path goes in the request,
// and the back ends that drive it. Messages that list the kinds read them here.
#pragma once

#include "tools/sorvel/render/backends.h"
#include "tools/sorvel/render/render_request.h"

#include <string>

namespace sorvel::cli {

struct PluginKind {
    const char* option; // "--vst"
    std::string RenderRequest::*path;
    void (*render)(const RenderRequest&);
    void (*printInfo)(const std::string& pluginPath);
    void (*printJson)(const std::string& pluginPath); // null: no --json for this kind
};

inline constexpr PluginKind kPluginKinds[] = {
    {"--vst", &RenderRequest::vstPath, renderWithVst, printVstInfo, printVstJson},
    {"--clap", &RenderRequest::clapPath, renderWithClap, printClapInfo, printClapJson},
    {"--vst3", &RenderRequest::vst3Path, renderWithVst3, printVst3Info, printVst3Json},
};

} // namespace sorvel::cli
