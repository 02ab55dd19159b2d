// A host automating, restoring state and even changing the sample rate
// while its audio thread runs. Under
// the ThreadSanitizer preset this is the data-race check; everywhere it
// checks that every block still sees whole, in-range values.
#include "tests/vst/loaded_plugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace sorvel::vst::test {
namespace {

TEST(VstConcurrency, ParametersAndChunksChangeWhileBlocksRun) {
    Instance effect;
    effect.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    effect.dispatch(effMainsChanged, 0, 1);
    std::atomic<bool> done{false};
    // The audio thread keeps going until the host thread has had its turns as
    // well: on a loaded machine 400 blocks can pass before it is scheduled.
    constexpr int kHostRounds = 20;
    std::atomic<int> hostRounds{0};

    std::thread audio([&] {
        constexpr int kFrames = 128;
        std::vector<float> inL(kFrames), inR(kFrames), outL(kFrames), outR(kFrames);
        for (int i = 0; i < kFrames; ++i) {
            inL[i] = 0.5f * std::sin(0.05f * float(i));
            inR[i] = -inL[i];
        }
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        std::vector<double> wideIn(kFrames, 0.25), wideOutL(kFrames), wideOutR(kFrames);
        double* wideInputs[2] = {wideIn.data(), wideIn.data()};
        double* wideOutputs[2] = {wideOutL.data(), wideOutR.data()};
        for (int block = 0; block < 400 || hostRounds.load() < kHostRounds; ++block) {
            effect->processReplacing(effect.get(), inputs, outputs, kFrames);
            effect->processDoubleReplacing(effect.get(), wideInputs, wideOutputs, kFrames);
            for (int i = 0; i < kFrames; ++i)
                ASSERT_TRUE(std::isfinite(outL[i]) && std::isfinite(outR[i]));
        }
        done = true;
    });

    unsigned char chunk[32];
    int round = 0;
    while (!done) {
        const float value = float(round % 11) / 10.0f;
        effect.setParameter(round % 8, value);
        (void)effect.parameter((round + 3) % 8);
        for (int i = 0; i < 8; ++i)
            std::memcpy(chunk + 4 * i, &value, 4); // little-endian machine
        effect.setChunk(chunk, sizeof chunk);
        (void)effect.chunk();
        (void)effect.display(round % 8);
        // Hosts should not, but some change the rate while audio runs.
        effect.dispatch(effSetSampleRate, 0, 0, nullptr, round % 2 == 0 ? 44100.0f : 48000.0f);
        ++round;
        hostRounds.store(round);
    }
    audio.join();
    EXPECT_GE(round, kHostRounds);
}

} // namespace
} // namespace sorvel::vst::test
