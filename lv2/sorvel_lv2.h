// One Sorvel instance as an LV2 host sees it: eight control input ports, two
// audio inputs and two audio outputs, state through the state extension.
#pragma once

#include "lv2/inline_display/inline_display.h"
#include "lv2/kit/inline_display.h"
#include "lv2/kit/lv2_interface.h"
#include "lv2/ports.h"
#include "plugin_core/plugin_core.h"

#include <cstdint>

namespace sorvel::lv2 {

class SorvelLv2 {
public:
    // Instantiation thread. `map` may be null: the instance then runs but
    // cannot save or restore state. `drawRequests` (the host's queue_draw)
    // may be null: the host shows no inline display.
    SorvelLv2(double sampleRate, const LV2_URID_Map* map,
              const SorvelLv2InlineDisplay* drawRequests) noexcept;

    // Instantiation thread, never while run() runs.
    void connectPort(uint32_t port, void* data) noexcept;

    // Audio thread, while deactivated.
    void activate() noexcept;

    // Audio thread, one call at a time. The controls are read once, at the
    // start of the call (kLv2Lifecycle); when they differ from those of the
    // last call, the host is asked to draw the inline display again.
    void run(uint32_t frames) noexcept;

    // The host's drawing thread, never the audio thread: the response curve
    // of the controls of this moment, measured only when they changed.
    SorvelLv2InlineDisplayImageSurface* renderInlineDisplay(uint32_t maxWidth, uint32_t maxHeight);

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

    const SorvelLv2InlineDisplay* queueDraw;
    // The controls of the last run() call, as bits, for the redraw request.
    ControlSet lastRunControls;
    double displayRate;
    InlineDisplay display;
};

} // namespace sorvel::lv2
