// What the Audio Unit layer costs on top of the engine: a stereo 512-frame
// render through SorvelEntry and the stand-in kit, against the engine's
// per-channel processor run directly on the same buffers, side by side.
#include "au/sorvel_entry.h"
#include "engine/mono_engine.h"
#include "product/parameters.h"

#include "au/kit/AudioUnit/AudioUnit.h"
#include "au/kit/CAStreamBasicDescription.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

constexpr UInt32 kFrames = 512;
constexpr UInt32 kChannels = 2;

// The level stays within 0.6. The phase shifts only the slower sine, so the two channels carry
// different audio.
std::vector<float> signal(double phase) {
    std::vector<float> s(kFrames);
    for (UInt32 i = 0; i < kFrames; ++i)
        s[i] = float(0.5 * std::sin(0.02 * i + phase) + 0.1 * std::sin(0.9 * i));
    return s;
}

struct Buffers {
    std::vector<float> channel[kChannels] = {signal(0.0), signal(1.0)};
};

// Render callback that points the unit at the benchmark's own samples instead of copying them, so
// the Buffers behind refCon must outlive the open unit.
OSStatus lend(void* refCon, AudioUnitRenderActionFlags*, const AudioTimeStamp*, UInt32, UInt32,
              AudioBufferList* ioData) {
    auto* buffers = static_cast<Buffers*>(refCon);
    for (UInt32 c = 0; c < kChannels; ++c)
        ioData->mBuffers[c].mData = buffers->channel[c].data();
    return noErr;
}

void audioUnitRender(benchmark::State& state) {
    const ComponentDescription description = sorvel::au::sorvelComponentDescription();
    Component component = RegisterComponent(&description, SorvelEntry);
    AudioUnit unit = nullptr;
    OpenAComponent(component, &unit);
    Buffers buffers;
    const AURenderCallbackStruct callback{lend, &buffers};
    AudioUnitSetProperty(unit, kAudioUnitProperty_SetRenderCallback, kAudioUnitScope_Input, 0,
                         &callback, sizeof callback);
    AudioUnitInitialize(unit);
    AudioUnitSetParameter(unit, sorvel::kHighGain, kAudioUnitScope_Global, 0, 0.8f, 0);
    // AudioBufferList declares a single entry, but two are used here. Raw storage for four
    // AudioBuffers, 64 bytes on a 64-bit build, has room for the 8-byte list header and two
    // 16-byte entries.
    std::vector<AudioBuffer> storage(4);
    auto* list = new (storage.data()) AudioBufferList{};
    AudioTimeStamp timeStamp{};
    for (auto _ : state) {
        // Refilled on each pass, so nothing a render changed in the list carries over. The output
        // pointers are the same memory that lend supplies as input, so a pass filters what the one
        // before it wrote, as in engineDirect.
        list->mNumberBuffers = kChannels;
        for (UInt32 c = 0; c < kChannels; ++c)
            list->mBuffers[c] = {1, kFrames * 4, buffers.channel[c].data()};
        AudioUnitRenderActionFlags flags = 0;
        if (AudioUnitRender(unit, &flags, &timeStamp, 0, kFrames, list) != noErr)
            state.SkipWithError("render failed");
        timeStamp.mSampleTime += kFrames;
        benchmark::DoNotOptimize(buffers.channel[0].data());
    }
    AudioUnitUninitialize(unit);
    CloseComponent(unit);
    UnregisterComponent(component);
    // Counts frames, not samples: 512 per pass for both channels together. engineDirect counts the
    // same way, which keeps the two rates comparable.
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Keep the signals, gain and block length the same as in audioUnitRender. The channels go through
// processMono one by one here, while ProcessBufferLists joins two into a pair, so that difference
// is part of the gap between the results.
void engineDirect(benchmark::State& state) {
    sorvel::MonoEngine engines[kChannels];
    for (sorvel::MonoEngine& engine : engines)
        sorvel::resetMonoEngine(engine, std::rand);
    sorvel::ControlSet controls = sorvel::defaultControls();
    controls.value[sorvel::kHighGain] = 0.8f;
    Buffers buffers;
    for (auto _ : state) {
        for (UInt32 c = 0; c < kChannels; ++c)
            sorvel::processMono(engines[c], controls, 44100.0, buffers.channel[c].data(),
                                buffers.channel[c].data(), kFrames, 1);
        benchmark::DoNotOptimize(buffers.channel[0].data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

BENCHMARK(engineDirect);
BENCHMARK(audioUnitRender);

} // namespace

BENCHMARK_MAIN();
