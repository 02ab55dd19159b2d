// The back ends of `sorvel`. Each reads the input, renders and writes the
// output through audio_file.h, and reports failures as CommandError.
#pragma once

#include "tools/sorvel/render/render_request.h"

#include <string>

namespace sorvel::cli {

void renderWithEngine(const RenderRequest& request);
void renderWithAudioUnit(const RenderRequest& request);
// request.plugin names the kind (plugin_kinds.h).
void renderWithPlugin(const RenderRequest& request);

// `sorvel info --json` of each plug-in kind (info/info_*.cpp).
void printVstJson(const std::string& pluginPath);
void printClapJson(const std::string& pluginPath);
void printVst3Json(const std::string& pluginPath);
void printLv2Info(const std::string& bundleOrUri);
void printLv2Json(const std::string& bundleOrUri);

} // namespace sorvel::cli
