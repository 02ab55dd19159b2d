// The LV2 plug-in's saved state: the 32-byte control chunk as a state
// property, the ports' part in it, and the answers to state it cannot read.
// What every format keeps (round trip, clamping, refused values, renders) is
// checked through LV2's adapter in conformance_test.cpp.
#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/lv2/loaded_lv2.h"
#include "tests/support/control_values.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// Hosts look up extensions by URI, so one the plug-in does not implement has to come back as null
// rather than as some default interface.
TEST(Lv2Descriptor, NamesOurUriAndOffersTheStateInterface) {
    LoadedLv2 plugin;
    EXPECT_STREQ(plugin.descriptor().URI, "urn:quellbrook:sorvel");
    EXPECT_NE(plugin.descriptor().extension_data(LV2_STATE__interface), nullptr);
    EXPECT_EQ(plugin.descriptor().extension_data("urn:nothing"), nullptr);
}

TEST(Lv2State, FreshInstanceSavesTheDefaultChunkAsAPortableChunkAtom) {
    LoadedLv2 plugin;
    // Plays the host's side of the save: each property the plug-in stores lands here under its
    // mapped key. Nothing has run yet, so the saved values are the ones a new instance starts
    // with.
    std::map<LV2_URID, StoredProperty> store;
    ASSERT_EQ(plugin.save(store), LV2_STATE_SUCCESS);
    ASSERT_EQ(store.size(), 1u);
    const auto& [key, property] = *store.begin();
    EXPECT_EQ(key, plugin.uridMap().map(kControlsKey));
    EXPECT_EQ(property.type, plugin.uridMap().map(LV2_ATOM__Chunk));
    // Compared as a whole, so an additional flag fails the test just as a missing one does.
    EXPECT_EQ(property.flags, uint32_t(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(property.bytes, chunkOf(defaultControls()));
}

TEST(Lv2State, SavesThePortValuesTheLastBlockRanWith) {
    LoadedLv2 plugin;
    const ControlSet odd = oddControls();
    std::memcpy(plugin.controlPorts, odd.value, sizeof odd.value);
    float samples[2] = {};
    // A block of zero frames processes no audio but still has to pick up the ports, as the chunk
    // saved next must hold their values.
    plugin.run(samples, samples + 1, samples, samples + 1, 0);
    EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
}

// The restored controls are the ones the next blocks use, and survive ports
// the host does not touch.
TEST(Lv2State, RestoreBringsEveryControlBackAndTheBlocksUseIt) {
    // Declared outside the inner scope so that the saved state outlives the instance that wrote
    // it. The source is destroyed before the target is created, so the controls can reach the
    // target only through this map.
    std::map<LV2_URID, StoredProperty> saved;
    {
        LoadedLv2 source;
        const ControlSet odd = oddControls();
        std::memcpy(source.controlPorts, odd.value, sizeof odd.value);
        float samples[2] = {};
        source.run(samples, samples + 1, samples, samples + 1, 0);
        ASSERT_EQ(source.save(saved), LV2_STATE_SUCCESS);
    }
    // Seeded just before the instance is created, and seeded the same way again before the
    // reference engine is reset from std::rand. Both then start from the same random draws.
    // Another call to std::rand in between would change the noise and break the bit-for-bit
    // comparison.
    std::srand(77);
    LoadedLv2 target;
    ASSERT_EQ(target.restore(saved), LV2_STATE_SUCCESS);

    constexpr uint32_t kFrames = 300;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        // The channels differ in level, frequency and phase, so swapped or duplicated channels
        // would show up in the comparison.
        left[i] = float(0.5 * std::sin(i * 0.03));
        right[i] = float(0.25 * std::cos(i * 0.11));
    }
    // Has to run before the reference engine, which renders in place and overwrites left and
    // right.
    target.run(left.data(), right.data(), outLeft.data(), outRight.data(), kFrames);
    // Checked after a block has run: ports the host left alone must not have replaced the restored
    // controls.
    EXPECT_EQ(target.savedChunk(), chunkOf(oddControls()));

    std::srand(77);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    // Inputs and outputs name the same buffers, so after the call left and right hold the
    // reference render that the plug-in's output is compared with.
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    processStereoSingle(engine, oddControls(), 48000.0, inputs, outputs, int32_t(kFrames));
    EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), kFrames * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(outRight.data(), right.data(), kFrames * sizeof(float)), 0);
}

TEST(Lv2State, APortTheHostWritesAfterRestoreTakesOver) {
    LoadedLv2 plugin;
    std::map<LV2_URID, StoredProperty> store;
    // The flags are 0 here, so restoring must not depend on the flags that saving sets.
    store[plugin.uridMap().map(kControlsKey)] = {chunkOf(oddControls()),
                                                 plugin.uridMap().map(LV2_ATOM__Chunk), 0};
    ASSERT_EQ(plugin.restore(store), LV2_STATE_SUCCESS);
    // Only this port is written. The expected set is the restored one with value 2 replaced, so
    // the other seven controls must keep what the restore gave them.
    plugin.controlPorts[2] = 0.25f;
    float samples[2] = {};
    plugin.run(samples, samples + 1, samples, samples + 1, 0);
    ControlSet expected = oddControls();
    expected.value[2] = 0.25f;
    EXPECT_EQ(plugin.savedChunk(), chunkOf(expected));
}

// A chunk holding a NaN or an infinity is damage, like one of the wrong size.
TEST(Lv2State, MalformedStateIsRefusedWithTheControlsUnchanged) {
    // Right in size and readable as finite floats, so a case using it is refused only for the one
    // thing that case gets wrong.
    const std::vector<unsigned char> filler(32, 0x3f); // 0.747 where a float is read
    // The bad value sits in the last of the eight controls. A restore that applied values while
    // still checking them would already have changed the first seven, and the saved chunk would
    // show it.
    const auto withLast = [](float value) {
        return chunkOf({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, value});
    };
    struct Case {
        const char* description;
        // When false the store stays empty, and the type and bytes of the case are not used.
        bool present;
        const char* type;
        std::vector<unsigned char> bytes;
        LV2_State_Status expected;
    };
    const Case cases[] = {
        {"missing", false, LV2_ATOM__Chunk, filler, LV2_STATE_ERR_NO_PROPERTY},
        {"float type", true, LV2_ATOM__Float, filler, LV2_STATE_ERR_BAD_TYPE},
        {"empty", true, LV2_ATOM__Chunk, {}, LV2_STATE_ERR_UNKNOWN},
        {"31 bytes",
         true,
         LV2_ATOM__Chunk,
         {filler.begin(), filler.end() - 1},
         LV2_STATE_ERR_UNKNOWN},
        {"33 bytes", true, LV2_ATOM__Chunk, std::vector<unsigned char>(33, 0x3f),
         LV2_STATE_ERR_UNKNOWN},
        {"a NaN", true, LV2_ATOM__Chunk, withLast(std::nanf("")), LV2_STATE_ERR_UNKNOWN},
        {"an infinity", true, LV2_ATOM__Chunk, withLast(INFINITY), LV2_STATE_ERR_UNKNOWN},
        {"a negative infinity", true, LV2_ATOM__Chunk, withLast(-INFINITY), LV2_STATE_ERR_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        LoadedLv2 plugin;
        const ControlSet odd = oddControls();
        std::memcpy(plugin.controlPorts, odd.value, sizeof odd.value);
        float samples[2] = {};
        // Makes the odd controls current before the restore, so a refused restore that fell back
        // to the defaults would be noticed too.
        plugin.run(samples, samples + 1, samples, samples + 1, 0);

        std::map<LV2_URID, StoredProperty> store;
        if (c.present)
            store[plugin.uridMap().map(kControlsKey)] = {c.bytes, plugin.uridMap().map(c.type), 0};
        EXPECT_EQ(plugin.restore(store), c.expected);
        EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
    }
}

TEST(Lv2State, WithoutAUridMapTheInstanceRunsButHasNoState) {
    LoadedLv2 plugin(44100.0, false);
    std::map<LV2_URID, StoredProperty> store;
    EXPECT_EQ(plugin.save(store), LV2_STATE_ERR_NO_FEATURE);
    // The store is empty as well, yet the missing feature is what must be reported, not the
    // missing property.
    EXPECT_EQ(plugin.restore(store), LV2_STATE_ERR_NO_FEATURE);
    float in[4] = {0.5f, -0.5f, 0.25f, 0.0f}, out[4] = {};
    // The left input is {0.5, -0.5} and the right {0.25, 0.0}; the outputs are split the same way,
    // two frames each.
    plugin.run(in, in + 2, out, out + 2, 2);
    EXPECT_NE(out[0], 0.0f);
}

} // namespace
} // namespace sorvel::test
