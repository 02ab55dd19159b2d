#include "lv2/sorvel_lv2.h"

#include "product/identity.h"

#include <cstring>

namespace sorvel::lv2 {
namespace {

uint32_t bitsOf(float value) noexcept {
    uint32_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

static_assert(plugin_core::kLv2Lifecycle.controlTiming == plugin_core::ControlTiming::kBlockStart,
              "run() reads the control ports once, before the first frame");

SorvelLv2::SorvelLv2(double rate, const LV2_URID_Map* map,
                     const SorvelLv2InlineDisplay* drawRequests) noexcept
    : queueDraw(drawRequests), lastRunControls(core.controls().snapshot()),
      displayRate(plugin_core::pluginSampleRate(rate)) {
    core.setSampleRate(rate);
    for (uint32_t i = 0; i < uint32_t(kNumParameters); ++i)
        portBits[i] = bitsOf(core.controls().get(i));
    if (map != nullptr) {
        controlsKey = map->map(map->handle, product::kLv2ControlsStateKey.c_str());
        chunkType = map->map(map->handle, LV2_ATOM__Chunk);
    }
}

void SorvelLv2::connectPort(uint32_t port, void* data) noexcept {
    if (port < uint32_t(kNumParameters))
        controlPorts[port] = static_cast<const float*>(data);
    else if (port == kInputLeft || port == kInputRight)
        inputs[port - kInputLeft] = static_cast<const float*>(data);
    else if (port == kOutputLeft || port == kOutputRight)
        outputs[port - kOutputLeft] = static_cast<float*>(data);
}

// A port value the core refuses (not finite) is ignored and stays unseen,
// so the port is read again at the next block.
ControlSet SorvelLv2::takeControls() noexcept {
    for (uint32_t i = 0; i < uint32_t(kNumParameters); ++i) {
        if (controlPorts[i] == nullptr)
            continue;
        const float portValue = *controlPorts[i];
        if (bitsOf(portValue) != portBits[i] && core.controls().set(i, portValue))
            portBits[i] = bitsOf(portValue);
    }
    return core.controls().snapshot();
}

void SorvelLv2::activate() noexcept {
    core.activated();
}

void SorvelLv2::run(uint32_t frames) noexcept {
    const ControlSet blockControls = takeControls();
    // Bits, not values: the sound is a function of the bits. A restored
    // state shows here too.
    if (std::memcmp(&blockControls, &lastRunControls, sizeof blockControls) != 0) {
        lastRunControls = blockControls;
        if (queueDraw != nullptr && queueDraw->queue_draw != nullptr)
            queueDraw->queue_draw(queueDraw->handle);
    }
    if (inputs[0] == nullptr || inputs[1] == nullptr || outputs[0] == nullptr ||
        outputs[1] == nullptr)
        return;
    // One block for the engine is at most INT32_MAX frames; longer runs are
    // cut, each piece starting from the same controls.
    const float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    do {
        const uint32_t piece = frames < uint32_t(INT32_MAX) ? frames : uint32_t(INT32_MAX);
        core.render(blockControls, in, out, int32_t(piece));
        for (int c = 0; c < 2; ++c) {
            in[c] += piece;
            out[c] += piece;
        }
        frames -= piece;
    } while (frames > 0);
}

SorvelLv2InlineDisplayImageSurface* SorvelLv2::renderInlineDisplay(uint32_t maxWidth,
                                                                   uint32_t maxHeight) {
    // No exception may cross into the host: a picture it cannot have is none.
    try {
        return display.render(core.controls().snapshot(), displayRate, maxWidth, maxHeight);
    } catch (...) {
        return nullptr;
    }
}

} // namespace sorvel::lv2
