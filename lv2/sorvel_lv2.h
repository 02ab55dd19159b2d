// One Sorvel instance as an LV2 host sees it: eight control input ports, two
// audio inputs and two audio outputs, state through the state extension.
#pragma once

#include "lv2/kit/lv2_interface.h"
#include "lv2/ports.h"
#include "plugin_core/plugin_core.h"

#include <cstdint>

namespace sorvel::lv2 {

class SorvelLv2 {
public:
    // Instantiation thread. `map` may be null: the instance then runs but
    // cannot save or restore state.
    SorvelLv2(double sampleRate, const LV2_URID_Map* map) noexcept;

    // Instantiation thread, never while run() runs.
    void connectPort(uint32_t port, void* data) noexcept;

    // Audio thread, while deactivated.
    void activate() noexcept;

    // Audio thread, one call at a time. The controls are read once, at the
    // start of the call (kLv2Lifecycle).
    void run(uint32_t frames) noexcept;

    // Instantiation thread (the state extension does not allow these
    // concurrently with run()).
    LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle) noexcept;
    LV2_State_Status restore(LV2_State_Retrieve_Function retrieve,
                             LV2_State_Handle handle) noexcept;

private:
    // Adopts every control port whose value changed since the last call, then
    // returns the controls this block runs with.
    ControlSet takeControls() noexcept;

    plugin_core::PluginCore core{plugin_core::kLv2Lifecycle};
    const float* controlPorts[kNumParameters] = {};
    const float* inputs[2] = {};
    float* outputs[2] = {};
    // The last value seen at each control port, as bits: a port that still
    // holds it leaves the control alone, so restored state is not undone by
    // ports the host never touched.
    uint32_t portBits[kNumParameters];
    LV2_URID controlsKey = 0;
    LV2_URID chunkType = 0;
};

} // namespace sorvel::lv2
