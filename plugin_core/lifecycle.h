// When a host's calls change the sound, per format: the one statement of
// these rules (docs/architecture.md has them as a table). Adapters hand every
// lifecycle call to PluginCore, which acts on its format's row, and cite the
// row where their code follows it; no format's behaviour is defined by
// another's.
#pragma once

namespace sorvel::plugin_core {

// When a control change reaches the sound.
enum class ControlTiming {
    // Every change that arrives for a block applies from its first frame: a
    // block runs with one set of coefficients.
    kBlockStart,
    // A change applies from its event's (or queue point's) frame: the block
    // is cut there, and each piece runs with the controls at its start.
    kEventFrame,
};

// Which host call starts the filters from silence. None of them touches the
// noise: it is seeded once, when the instance is made, and runs on.
enum class FilterClearing {
    kNever,      // the filters keep their memory for the instance's life
    kOnActivate, // activation
    kOnReset,    // the host's reset call
};

struct LifecycleRule {
    ControlTiming controlTiming;
    FilterClearing filterClearing;
};

inline constexpr LifecycleRule kVst2Lifecycle = {ControlTiming::kBlockStart,
                                                 FilterClearing::kNever};
inline constexpr LifecycleRule kVst3Lifecycle = {ControlTiming::kEventFrame,
                                                 FilterClearing::kOnActivate};
inline constexpr LifecycleRule kClapLifecycle = {ControlTiming::kEventFrame,
                                                 FilterClearing::kOnReset};
inline constexpr LifecycleRule kLv2Lifecycle = {ControlTiming::kBlockStart, FilterClearing::kNever};

// Every format computes its coefficients from the rate narrowed to 32 bits,
// the width a VST 2.4 host hands over, so that a rate gives the same samples
// in every format. (The Audio Unit keeps its kit's 64-bit rate and its own
// reset, which reseeds the noise: see docs/architecture.md.)
constexpr double pluginSampleRate(double hostRate) noexcept {
    return double(float(hostRate));
}

} // namespace sorvel::plugin_core
