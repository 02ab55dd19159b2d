// What a band gain control does to its band: the engine's per-stage gain,
// applied by each of the three stages, so the band's level is its cube.
#pragma once

#include "engine/controls.h"

namespace sorvel::plugin_core {

inline bool isBandGain(int32_t parameter) noexcept {
    return parameter >= kHighGain && parameter <= kBassGain;
}

// The level of the band that gain control `parameter` sets, as a factor, for
// the control value `control`: the gain exactly as the engine forms it, its
// cube correctly rounded. Never decreases as the control rises.
double bandLevel(int32_t parameter, float control) noexcept;

} // namespace sorvel::plugin_core
