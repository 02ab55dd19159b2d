#include "au/sorvel.h"

#include "engine/controls.h"

#include <cstdlib>

namespace sorvel::au {

Sorvel::SorvelKernel::~SorvelKernel() = default;

void Sorvel::SorvelKernel::Reset() {
    sorvel::resetMonoEngine(mEngine, std::rand);
}

void Sorvel::SorvelKernel::Process(const Float32* source, Float32* destination, UInt32 frames,
                                   UInt32 channelStride, bool&) noexcept {
    // One read of each value per call: a host thread may change them at any
    // time, and this block uses the snapshot taken here.
    const Float64 sampleRate = GetSampleRate();
    sorvel::ControlSet controls;
    for (int id = 0; id < sorvel::kNumParameters; ++id)
        controls.value[id] = GetParameter(AudioUnitParameterID(id));
    sorvel::processMono(mEngine, controls, sampleRate, source, destination, frames, channelStride);
}

} // namespace sorvel::au
