#include "lv2/sorvel_lv2.h"

#include "product/identity.h"
#include "product/parameters.h"

#include <cstdlib>

namespace sorvel::lv2 {
namespace {

uint32_t bitsOf(float value) noexcept {
    uint32_t bits;
    __builtin_memcpy(&bits, &value, sizeof bits);
    return bits;
}

} // namespace

// The rate is narrowed to 32 bits as a VST 2.4 host hands it over, so that
// every rate gives the VST plug-in's coefficients.
SorvelLv2::SorvelLv2(double rate, const LV2_URID_Map* map) noexcept
    : sampleRate(double(float(rate))) {
    const ControlSet defaults = defaultControls();
    for (int i = 0; i < kNumParameters; ++i) {
        controls[i].store(defaults.value[i], std::memory_order_relaxed);
        portBits[i] = bitsOf(defaults.value[i]);
    }
    resetStereoEngine(engine, &std::rand);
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

ControlSet SorvelLv2::takeControls() noexcept {
    ControlSet snapshot;
    for (int i = 0; i < kNumParameters; ++i) {
        if (controlPorts[i] != nullptr) {
            const float portValue = *controlPorts[i];
            // A non-finite port value is ignored, as setParameter ignores one.
            if (bitsOf(portValue) != portBits[i] && isFiniteControl(portValue)) {
                portBits[i] = bitsOf(portValue);
                controls[i].store(portValue, std::memory_order_relaxed);
            }
        }
        snapshot.value[i] = controls[i].load(std::memory_order_relaxed);
    }
    return snapshot;
}

void SorvelLv2::run(uint32_t frames) noexcept {
    const ControlSet blockControls = takeControls();
    if (inputs[0] == nullptr || inputs[1] == nullptr || outputs[0] == nullptr ||
        outputs[1] == nullptr)
        return;
    // One block for the engine is at most INT32_MAX frames; longer runs are
    // cut, each piece starting from the same controls.
    const float* in[2] = {inputs[0], inputs[1]};
    float* out[2] = {outputs[0], outputs[1]};
    do {
        const uint32_t piece = frames < uint32_t(INT32_MAX) ? frames : uint32_t(INT32_MAX);
        processStereoSingle(engine, blockControls, sampleRate, in, out, int32_t(piece));
        for (int c = 0; c < 2; ++c) {
            in[c] += piece;
            out[c] += piece;
        }
        frames -= piece;
    } while (frames > 0);
}

} // namespace sorvel::lv2
