// The LV2 plug-in's saved state: the 32-byte control chunk, bit for bit, and
// nothing changed by state it cannot read.
#include "engine/stereo_engine.h"
#include "plugin_shared/state_chunk.h"
#include "tests/lv2/loaded_lv2.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

constexpr char kControlsKey[] = "urn:quellbrook:sorvel#controls";

std::vector<unsigned char> chunkOf(const ControlSet& controls) {
    unsigned char chunk[plugin_shared::kStateChunkBytes];
    plugin_shared::encodeStateChunk(controls, chunk);
    return {chunk, chunk + sizeof chunk};
}

// Values whose decimal text needs all nine digits, or which round away in
// eight fraction digits.
ControlSet oddControls() {
    return {{0.1f, 0.7f, 1e-9f, std::nextafter(1.0f, 0.0f), 0.0f, 1.0f, 0.33333334f,
             std::nextafter(0.5f, 1.0f)}};
}

TEST(Lv2Descriptor, NamesOurUriAndOffersTheStateInterface) {
    LoadedLv2 plugin;
    EXPECT_STREQ(plugin.descriptor().URI, "urn:quellbrook:sorvel");
    EXPECT_NE(plugin.descriptor().extension_data(LV2_STATE__interface), nullptr);
    EXPECT_EQ(plugin.descriptor().extension_data("urn:nothing"), nullptr);
}

TEST(Lv2State, FreshInstanceSavesTheDefaultChunkAsAPortableChunkAtom) {
    LoadedLv2 plugin;
    std::map<LV2_URID, StoredProperty> store;
    ASSERT_EQ(plugin.save(store), LV2_STATE_SUCCESS);
    ASSERT_EQ(store.size(), 1u);
    const auto& [key, property] = *store.begin();
    EXPECT_EQ(key, plugin.uridMap().map(kControlsKey));
    EXPECT_EQ(property.type, plugin.uridMap().map(LV2_ATOM__Chunk));
    EXPECT_EQ(property.flags, uint32_t(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(property.bytes, chunkOf(defaultControls()));
}

TEST(Lv2State, SavesThePortValuesTheLastBlockRanWith) {
    LoadedLv2 plugin;
    const ControlSet odd = oddControls();
    std::memcpy(plugin.controlPorts, odd.value, sizeof odd.value);
    float samples[2] = {};
    plugin.run(samples, samples + 1, samples, samples + 1, 0);
    EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
}

// The restored controls are the ones the next blocks use, and survive ports
// the host does not touch.
TEST(Lv2State, RestoreBringsEveryControlBackAndTheBlocksUseIt) {
    std::map<LV2_URID, StoredProperty> saved;
    {
        LoadedLv2 source;
        const ControlSet odd = oddControls();
        std::memcpy(source.controlPorts, odd.value, sizeof odd.value);
        float samples[2] = {};
        source.run(samples, samples + 1, samples, samples + 1, 0);
        ASSERT_EQ(source.save(saved), LV2_STATE_SUCCESS);
    }
    std::srand(77);
    LoadedLv2 target;
    ASSERT_EQ(target.restore(saved), LV2_STATE_SUCCESS);

    constexpr uint32_t kFrames = 300;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) {
        left[i] = float(0.5 * std::sin(i * 0.03));
        right[i] = float(0.25 * std::cos(i * 0.11));
    }
    target.run(left.data(), right.data(), outLeft.data(), outRight.data(), kFrames);
    EXPECT_EQ(target.savedChunk(), chunkOf(oddControls()));

    std::srand(77);
    StereoEngine engine;
    resetStereoEngine(engine, std::rand);
    const float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {left.data(), right.data()};
    processStereoSingle(engine, oddControls(), 48000.0, inputs, outputs, int32_t(kFrames));
    EXPECT_EQ(std::memcmp(outLeft.data(), left.data(), kFrames * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(outRight.data(), right.data(), kFrames * sizeof(float)), 0);
}

TEST(Lv2State, APortTheHostWritesAfterRestoreTakesOver) {
    LoadedLv2 plugin;
    std::map<LV2_URID, StoredProperty> store;
    store[plugin.uridMap().map(kControlsKey)] = {chunkOf(oddControls()),
                                                 plugin.uridMap().map(LV2_ATOM__Chunk), 0};
    ASSERT_EQ(plugin.restore(store), LV2_STATE_SUCCESS);
    plugin.controlPorts[2] = 0.25f;
    float samples[2] = {};
    plugin.run(samples, samples + 1, samples, samples + 1, 0);
    ControlSet expected = oddControls();
    expected.value[2] = 0.25f;
    EXPECT_EQ(plugin.savedChunk(), chunkOf(expected));
}

TEST(Lv2State, OutOfRangeValuesAreClampedAsTheVstChunkIs) {
    LoadedLv2 plugin;
    ControlSet stored = defaultControls();
    stored.value[0] = -0.5f;
    stored.value[1] = 2.0f;
    std::map<LV2_URID, StoredProperty> store;
    store[plugin.uridMap().map(kControlsKey)] = {chunkOf(stored),
                                                 plugin.uridMap().map(LV2_ATOM__Chunk), 0};
    ASSERT_EQ(plugin.restore(store), LV2_STATE_SUCCESS);
    ControlSet expected = stored;
    expected.value[0] = 0.0f;
    expected.value[1] = 1.0f;
    EXPECT_EQ(plugin.savedChunk(), chunkOf(expected));
}

// A NaN or an infinity anywhere in the chunk, or on a control port, never
// reaches the controls.
TEST(Lv2State, NonFiniteValuesAreRefusedWithTheControlsUnchanged) {
    const float damaged[] = {std::nanf(""), INFINITY, -INFINITY};
    for (const float value : damaged) {
        SCOPED_TRACE(value);
        LoadedLv2 plugin;
        const ControlSet odd = oddControls();
        std::memcpy(plugin.controlPorts, odd.value, sizeof odd.value);
        float samples[2] = {};
        plugin.run(samples, samples + 1, samples, samples + 1, 0);
        ControlSet stored = defaultControls();
        stored.value[7] = value;
        std::map<LV2_URID, StoredProperty> store;
        store[plugin.uridMap().map(kControlsKey)] = {chunkOf(stored),
                                                     plugin.uridMap().map(LV2_ATOM__Chunk), 0};
        EXPECT_EQ(plugin.restore(store), LV2_STATE_ERR_UNKNOWN);
        EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
        plugin.controlPorts[3] = value;
        plugin.run(samples, samples + 1, samples, samples + 1, 0);
        EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
    }
}

TEST(Lv2State, MalformedStateIsRefusedWithTheControlsUnchanged) {
    struct Case {
        const char* description;
        bool present;
        const char* type;
        size_t size;
        LV2_State_Status expected;
    };
    const Case cases[] = {
        {"missing", false, LV2_ATOM__Chunk, 32, LV2_STATE_ERR_NO_PROPERTY},
        {"float type", true, LV2_ATOM__Float, 32, LV2_STATE_ERR_BAD_TYPE},
        {"empty", true, LV2_ATOM__Chunk, 0, LV2_STATE_ERR_UNKNOWN},
        {"31 bytes", true, LV2_ATOM__Chunk, 31, LV2_STATE_ERR_UNKNOWN},
        {"33 bytes", true, LV2_ATOM__Chunk, 33, LV2_STATE_ERR_UNKNOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        LoadedLv2 plugin;
        const ControlSet odd = oddControls();
        std::memcpy(plugin.controlPorts, odd.value, sizeof odd.value);
        float samples[2] = {};
        plugin.run(samples, samples + 1, samples, samples + 1, 0);

        std::map<LV2_URID, StoredProperty> store;
        if (c.present) {
            std::vector<unsigned char> bytes(c.size, 0x3f); // 0.747 where a float is read
            store[plugin.uridMap().map(kControlsKey)] = {bytes, plugin.uridMap().map(c.type), 0};
        }
        EXPECT_EQ(plugin.restore(store), c.expected);
        EXPECT_EQ(plugin.savedChunk(), chunkOf(odd));
    }
}

TEST(Lv2State, WithoutAUridMapTheInstanceRunsButHasNoState) {
    LoadedLv2 plugin(44100.0, false);
    std::map<LV2_URID, StoredProperty> store;
    EXPECT_EQ(plugin.save(store), LV2_STATE_ERR_NO_FEATURE);
    EXPECT_EQ(plugin.restore(store), LV2_STATE_ERR_NO_FEATURE);
    float in[4] = {0.5f, -0.5f, 0.25f, 0.0f}, out[4] = {};
    plugin.run(in, in + 2, out, out + 2, 2);
    EXPECT_NE(out[0], 0.0f);
}

} // namespace
} // namespace sorvel::test
