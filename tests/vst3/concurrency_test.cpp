// A host automating and restoring state from its main thread while the audio
// thread runs blocks with parameter changes. Under the ThreadSanitizer preset
// this is the data-race check; everywhere it checks that every block still
// sees whole values.
#include "tests/vst3/loaded_plugin.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace sorvel::test {
namespace {

TEST_F(Vst3PluginTest, ControlsAndStateChangeWhileBlocksRun) {
    Vst3Instance instance(module, 0);
    instance.prepare(48000.0, 128, SampleSize::Bits32);
    std::atomic<bool> done{false};

    std::thread audio([&] {
        StereoBlock<float> block(128);
        ParameterChanges changes;
        for (int round = 0; round < 400; ++round) {
            changes.clear();
            changes.add(ParamID(round % 8), round % 128, double(round % 7) / 6.0);
            ASSERT_EQ(instance.process(SampleSize::Bits32, block.inputs(), block.outputs(), 128,
                                       &changes),
                      kResultOk);
            for (uint32_t i = 0; i < 128; ++i)
                ASSERT_TRUE(std::isfinite(block.outLeft[i]) && std::isfinite(block.outRight[i]));
        }
        done = true;
    });

    int round = 0;
    while (!done) {
        const float value = float(round % 11) / 10.0f;
        instance.controller().setParamNormalized(ParamID(round % 8), double(value));
        (void)instance.parameterValue(ParamID((round + 3) % 8));
        ControlSet controls = defaultControls();
        controls.value[round % 8] = value;
        EXPECT_TRUE(instance.restoreState(chunkOf(controls)));
        (void)instance.componentState();
        (void)instance.valueText(ParamID(round % 8), double(value));
        ++round;
    }
    audio.join();
}

} // namespace
} // namespace sorvel::test
