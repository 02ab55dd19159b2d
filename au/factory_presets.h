// The product's factory presets as Audio Unit preset records: number i is
// kFactoryPresets[i], named by a CFString constant made when the component
// loads, which lives for the whole process and is never released.
#pragma once

#include "au/kit/AudioUnit/AudioUnit.h"
#include "product/factory_presets.h"

#include <array>

namespace sorvel::au {

extern const std::array<AUPreset, sorvel::product::kNumFactoryPresets> kFactoryPresetRecords;

} // namespace sorvel::au
