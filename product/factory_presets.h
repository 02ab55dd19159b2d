// The factory settings hosts list as presets (LV2 presets in the bundle, VST3
// presets, Audio Unit factory presets), each designed with `sorvel response`
// at 44100 Hz. Levels are the band levels the gain controls give; the
// crossover controls move where one band hands over to the next.
#pragma once

#include "engine/controls.h"

namespace sorvel::product {

struct FactoryPreset {
    const char* name;        // as hosts list it
    const char* symbol;      // lower case, for file names and URIs
    const char* description; // one sentence
    ControlSet controls;     // in parameter order
};

// clang-format off
inline constexpr FactoryPreset kFactoryPresets[] = {
    // High, HMid, LMid, Bass, HighF, HMidF, LMidF, BassF
    {"Flat", "flat",
     "Every control at its default: all bands level, as the equalizer starts.",
     {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}},
    {"Warm", "warm",
     "About 1.8 dB more below 100 Hz, 1.5 dB less around 1 kHz and 1.4 dB less at the top.",
     {{0.46f, 0.5f, 0.55f, 0.66f, 0.5f, 0.5f, 0.5f, 0.5f}}},
    {"Air", "air",
     "A shelf rising from about 1.3 dB in the lows to 8.6 dB at 12 kHz.",
     {{0.72f, 0.45f, 0.44f, 0.44f, 0.5f, 0.5f, 0.5f, 0.5f}}},
    {"Presence", "presence",
     "About 3.2 dB more around 2 kHz, where voices and guitars come forward.",
     {{0.5f, 0.62f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}}},
    {"Scoop", "scoop",
     "Lows 1.7 dB and highs up to 4.9 dB up around a 1.1 dB dip from 600 Hz to 1.1 kHz.",
     {{0.62f, 0.44f, 0.38f, 0.6f, 0.5f, 0.5f, 0.5f, 0.5f}}},
    {"Thin Out", "thin-out",
     "About 2.5 dB less below 60 Hz, easing off above 200 Hz.",
     {{0.5f, 0.5f, 0.45f, 0.2f, 0.5f, 0.5f, 0.5f, 0.3f}}},
    {"Telephone", "telephone",
     "A narrow voice band: 5.6 dB up around 1.1 kHz, 4.4 dB down in the lows, 18 dB down at "
     "12 kHz.",
     {{0.0f, 0.75f, 0.6f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f}}},
};
// clang-format on

inline constexpr int kNumFactoryPresets = int(sizeof kFactoryPresets / sizeof kFactoryPresets[0]);

} // namespace sorvel::product
