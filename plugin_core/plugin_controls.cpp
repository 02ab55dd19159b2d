/*
 * Keeps each control in its own lock-free atomic, so host threads can write while the audio thread
 * copies the set out. Every access is relaxed: a single value is always whole, but a snapshot or
 * saved chunk taken during a restore may mix old and new controls.
 */
#include "plugin_core/plugin_controls.h"

#include "product/parameters.h"

namespace sorvel::plugin_core {

static_assert(std::atomic<float>::is_always_lock_free,
              "a control must be written and read whole without a lock");

PluginControls::PluginControls() noexcept {
    const ControlSet defaults = defaultControls();
    for (int i = 0; i < kNumParameters; ++i)
        values[i].store(defaults.value[i], std::memory_order_relaxed);
}

bool PluginControls::set(uint32_t index, double value) noexcept {
    const float narrowed = float(value);
    // Tested after narrowing, since a finite double such as 1e39 is too large for a 32-bit float.
    if (index >= uint32_t(kNumParameters) || !isFiniteControl(narrowed))
        return false;
    values[index].store(narrowed, std::memory_order_relaxed);
    return true;
}

float PluginControls::get(uint32_t index) const noexcept {
    return index < uint32_t(kNumParameters) ? values[index].load(std::memory_order_relaxed) : 0.0f;
}

ControlSet PluginControls::snapshot() const noexcept {
    ControlSet controls;
    for (int i = 0; i < kNumParameters; ++i)
        controls.value[i] = values[i].load(std::memory_order_relaxed);
    return controls;
}

void PluginControls::saveState(unsigned char (&chunk)[kStateChunkBytes]) const noexcept {
    encodeStateChunk(snapshot(), chunk);
}

bool PluginControls::restoreState(const unsigned char (&chunk)[kStateChunkBytes]) noexcept {
    // Decoding fills this local set before the first store, so a refused chunk has touched no
    // control.
    ControlSet restored;
    if (!decodeStateChunk(chunk, restored))
        return false;
    for (int i = 0; i < kNumParameters; ++i)
        values[i].store(restored.value[i], std::memory_order_relaxed);
    return true;
}

} // namespace sorvel::plugin_core
