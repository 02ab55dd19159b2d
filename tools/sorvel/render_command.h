// `sorvel render`: its options as CLI11 fills them, and the request they make.
#pragma once

#include "tools/sorvel/plugin_kinds.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {

// The text values of every option, as CLI11 fills them; each is checked with
// the tool's own messages once parsing is done.
struct RenderOptions {
    std::vector<std::string> files;
    std::vector<std::string> set, setAt;
    std::string block, srand, engine, noise, precision, preset, automation, outDir, jobs;
    std::string pluginPaths[std::size(kPluginKinds)];
    bool audioUnit = false, force = false;
};

// --set and --preset, shared with the commands that take a setting.
void addSettingOptions(CLI::App& command, std::vector<std::string>& set, std::string& preset);
void addRenderOptions(CLI::App& render, RenderOptions& options);
int runRender(const RenderOptions& options);

// "--vst, --clap and --au": names in a sentence.
std::string listOfKinds(const std::vector<std::string>& names, const char* conjunction);
std::vector<std::string> pluginOptions(); // "--vst", "--clap", ...

} // namespace sorvel::cli
