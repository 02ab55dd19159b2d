// Control names as hosts see them, for --set on the built-in engine and the Audio Unit.
#pragma once

#include "engine/controls.h"
#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

// "High, HMid, ..., BassF": the names in parameter order, for error texts.
std::string parameterNameList();

// Applies the settings in order; an unknown name is a CommandError.
ControlSet controlsFromSettings(const std::vector<NamedControlChange>& settings);

} // namespace sorvel::cli
