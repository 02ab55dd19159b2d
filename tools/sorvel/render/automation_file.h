// Automation files for `sorvel render --automation FILE`: control changes at
// frames or at seconds, applied exactly as --set-at changes are.
#pragma once

#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

// A malformed file is a CommandError naming the file and the entry.
std::vector<AutomationEvent> readAutomation(const std::string& path);
std::vector<AutomationEvent> parseAutomation(const std::string& text, const std::string& path);

// Moves request.automation into request.timedSettings, times converted at the
// input's sample rate (the nearest frame). An unreadable input is left for
// the render to report.
void resolveAutomation(RenderRequest& request);

} // namespace sorvel::cli
