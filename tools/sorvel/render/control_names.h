// Control names as hosts see them, for --set on the built-in engine and the Audio Unit.
#pragma once

#include "engine/controls.h"
#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

// "High, HMid, ..., BassF": the names in parameter order, for error texts.
std::string parameterNameList();

// One setting over `controls`; an unknown name is a CommandError.
void applySetting(ControlSet& controls, const NamedControlChange& setting);

// Applies the settings in order over the defaults.
ControlSet controlsFromSettings(const std::vector<NamedControlChange>& settings);

} // namespace sorvel::cli
