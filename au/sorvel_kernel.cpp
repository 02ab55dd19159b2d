/*
 * Runs the Audio Unit's audio through the engine, with one engine state held in each channel's
 * kernel. ProcessBufferLists handles a whole render call: it takes one snapshot of the sample rate
 * and controls, then runs the channels two at a time, or singly where a partner is lacking. It
 * takes the engines out of the kernels and does not go through their Process, which serves one
 * channel by itself.
 */
#include "au/sorvel.h"

#include "engine/controls.h"

#include <cstdlib>

namespace sorvel::au {
namespace {

// The eight controls, each read once: a host thread may change them at any
// time, and a block uses the snapshot taken here. `from` is the unit or a kernel.
template <typename ParameterSource> sorvel::ControlSet readControls(ParameterSource& from) {
    sorvel::ControlSet controls;
    for (int id = 0; id < sorvel::kNumParameters; ++id)
        controls.value[id] = from.GetParameter(AudioUnitParameterID(id));
    return controls;
}

} // namespace

Sorvel::SorvelKernel::~SorvelKernel() = default;

void Sorvel::SorvelKernel::Reset() {
    // std::rand is handed over as a function, so any random values the reset draws come from the
    // process-wide sequence.
    sorvel::resetMonoEngine(mEngine, std::rand);
}

// Reads the rate and controls afresh on each call and leaves the unnamed flag as the caller set
// it.
void Sorvel::SorvelKernel::Process(const Float32* source, Float32* destination, UInt32 frames,
                                   UInt32 channelStride, bool&) noexcept {
    const Float64 sampleRate = GetSampleRate();
    const sorvel::ControlSet controls = readControls(*this);
    sorvel::processMono(mEngine, controls, sampleRate, source, destination, frames, channelStride);
}

OSStatus Sorvel::ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags,
                                    const AudioBufferList& input, AudioBufferList& output,
                                    UInt32 frames) {
    const bool silent = IsInputSilent(ioActionFlags, frames);
    // One read of each value per call, shared by every channel.
    const Float64 sampleRate = GetSampleRate();
    const sorvel::ControlSet controls = readControls(*this);
    const bool oneBuffer = input.mNumberBuffers == 1;
    // In a single interleaved buffer, channel c starts c samples in and steps by the channel
    // count: with two channels, channel 1 uses samples 1, 3, 5. Separate buffers step by 1.
    const UInt32 stride = oneBuffer ? input.mBuffers[0].mNumberChannels : 1;
    const auto source = [&](size_t c) {
        return oneBuffer ? static_cast<const Float32*>(input.mBuffers[0].mData) + c
                         : static_cast<const Float32*>(input.mBuffers[c].mData);
    };
    const auto destination = [&](size_t c) {
        return oneBuffer ? static_cast<Float32*>(output.mBuffers[0].mData) + c
                         : static_cast<Float32*>(output.mBuffers[c].mData);
    };
    const size_t channels = GetKernelList().size();
    const auto engineOf = [&](size_t c) -> sorvel::MonoEngine* {
        auto* kernel = static_cast<SorvelKernel*>(GetKernel(UInt32(c)));
        return kernel != nullptr ? &kernel->Engine() : nullptr;
    };
    // Three channels run as the pair 0 and 1, then 2 alone. A channel without a kernel is stepped
    // over, and nothing is written to its output here.
    size_t c = 0;
    while (c < channels) {
        sorvel::MonoEngine* first = engineOf(c);
        sorvel::MonoEngine* second = c + 1 < channels ? engineOf(c + 1) : nullptr;
        if (first != nullptr && second != nullptr) {
            // One scratch area serves the whole unit, so pairs must run one after another.
            sorvel::processMonoPair(*first, *second, mPairScratch, controls, sampleRate, source(c),
                                    destination(c), source(c + 1), destination(c + 1), frames,
                                    stride);
            c += 2;
            continue;
        }
        if (first != nullptr)
            sorvel::processMono(*first, controls, sampleRate, source(c), destination(c), frames,
                                stride);
        c += 1;
    }
    if (silent)
        ioActionFlags |= kAudioUnitRenderAction_OutputIsSilence;
    else
        ioActionFlags &= ~kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}

} // namespace sorvel::au
