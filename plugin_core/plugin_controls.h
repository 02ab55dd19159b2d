// The eight controls of one plug-in instance, as every format adapter keeps
// them: the product's defaults at the start, written by host threads at any
// time, read whole by the audio thread once per block, saved and restored as
// the one 32-byte state chunk.
#pragma once

#include "engine/controls.h"
#include "plugin_core/state_chunk.h"

#include <atomic>
#include <cstdint>

namespace sorvel::plugin_core {

class PluginControls {
public:
    PluginControls() noexcept;

    // Any thread, also while a block is processed. The value is narrowed to
    // 32 bits and stored as given, not clamped. An unknown index, or a value
    // that is not finite once narrowed (it would turn every following block
    // into NaN), changes nothing and gives false.
    bool set(uint32_t index, double value) noexcept;

    // Any thread; 0 for an unknown index.
    float get(uint32_t index) const noexcept;

    // The values a block runs with; the audio thread takes one per block.
    ControlSet snapshot() const noexcept;

    // Any thread but the audio thread. A chunk holding a value that is not
    // finite is refused whole and changes nothing; finite values out of range
    // are clamped. Controls are written one after another, control 0 first.
    void saveState(unsigned char (&chunk)[kStateChunkBytes]) const noexcept;
    bool restoreState(const unsigned char (&chunk)[kStateChunkBytes]) noexcept;

private:
    std::atomic<float> values[kNumParameters];
};

} // namespace sorvel::plugin_core
