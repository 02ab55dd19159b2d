// The state chunk: layout, clamping, and chunks a project file may hold.
#include "engine/controls.h"
#include "tests/support/control_values.h"
#include "tests/vst/loaded_plugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace sorvel::vst::test {
namespace {

using sorvel::test::chunkOf;

// Comparing bits tells -0.0 from 0.0, which == on floats treats as equal.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Each control starts at 0.5, which is 0x3f000000 as a float and so 0, 0, 0, 0x3f with the low
// byte first. Eight of them make the 32 bytes.
TEST(VstChunk, FreshChunkIsEightLittleEndianHalves) {
    Instance effect;
    const std::vector<unsigned char> expected = {0, 0, 0, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 0x3f,
                                                 0, 0, 0, 0x3f, 0, 0, 0, 0x3f, 0, 0, 0, 0x3f,
                                                 0, 0, 0, 0x3f, 0, 0, 0, 0x3f};
    EXPECT_EQ(effect.chunk(), expected);
}

TEST(VstChunk, HoldsTheControlsInIndexOrder) {
    Instance effect;
    // Every value differs, so two swapped controls would show. 1.5 and -2.0 are outside the unit
    // range on purpose: setting a control and saving it both keep the value as given.
    const std::vector<float> values = {0.0f, 0.125f, 1.0f, 0.75f, 0.3f, 1.5f, -2.0f, 0.999f};
    for (VstInt32 i = 0; i < 8; ++i)
        effect.setParameter(i, values[i]);
    EXPECT_EQ(effect.chunk(), chunkOf(values));
}

TEST(VstChunk, PresetAndBankRequestsGiveTheSameBytes) {
    Instance effect;
    effect.setParameter(sorvel::kLowMidFreq, 0.2f);
    void* bank = nullptr;
    ASSERT_EQ(effect.dispatch(effGetChunk, 0, 0, &bank), 32);
    // Copied out before the next request, so the comparison does not depend on how long the first
    // block lives.
    const std::vector<unsigned char> bankBytes(static_cast<unsigned char*>(bank),
                                               static_cast<unsigned char*>(bank) + 32);
    void* preset = nullptr;
    ASSERT_EQ(effect.dispatch(effGetChunk, 1, 0, &preset), 32);
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(preset),
                                         static_cast<unsigned char*>(preset) + 32),
              bankBytes);
}

TEST(VstChunk, SetClampsToTheUnitRange) {
    Instance effect;
    const float big = std::numeric_limits<float>::max();
    // The edges matter here: 1e-45f rounds to the smallest positive float and must not be flushed
    // to zero, 1.0000001f is the next float above 1 and must come down to it, and -1e-30f must
    // become a positive zero, since the check compares bits.
    const std::vector<float> given = {-0.5f, 2.0f, big, 0.25f, -big, 1e-45f, 1.0000001f, -1e-30f};
    const std::vector<float> stored = {0.0f, 1.0f, 1.0f, 0.25f, 0.0f, 1e-45f, 1.0f, 0.0f};
    const std::vector<unsigned char> bytes = chunkOf(given);
    EXPECT_EQ(effect.setChunk(bytes.data(), 32), 0);
    for (VstInt32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bitsOf(effect.parameter(i)), bitsOf(stored[i]));
    }
}

// No chunk this plug-in writes holds a NaN or an infinity (setParameter keeps
// them out): one that does is damaged and refused whole, like a short one.
TEST(VstChunk, ChunkHoldingNonFiniteValuesIsRefusedWhole) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const float bad : {nan, -nan, inf, -inf}) {
        // First, middle and last place: with the bad value last, a restore that stored values as
        // it read them would already have changed seven controls.
        for (const VstInt32 place : {0, 2, 7}) {
            SCOPED_TRACE(std::to_string(bad) + " at " + std::to_string(place));
            Instance effect;
            effect.setParameter(1, 0.9f);
            const std::vector<unsigned char> before = effect.chunk();
            // The other seven values are valid and differ from what the controls hold, so a
            // partial restore would show in the chunk.
            std::vector<float> given(8, 0.25f);
            given[size_t(place)] = bad;
            const std::vector<unsigned char> bytes = chunkOf(given);
            // The answer is 0 for accepted and refused chunks alike, so only the comparison of the
            // state tells them apart.
            EXPECT_EQ(effect.setChunk(bytes.data(), 32), 0);
            EXPECT_EQ(effect.chunk(), before);
            EXPECT_EQ(effect.display(place), place == 1 ? "0.900000" : "0.500000");
        }
    }
    // Past the 32 bytes that are read, anything goes.
    Instance effect;
    std::vector<unsigned char> bytes = chunkOf(std::vector<float>(8, 0.75f));
    // One NaN after eight good values makes 36 bytes, and the restore must still succeed.
    const std::vector<unsigned char> tail = chunkOf({nan});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    EXPECT_EQ(effect.setChunk(bytes.data(), VstIntPtr(bytes.size())), 0);
    EXPECT_EQ(effect.chunk(), chunkOf(std::vector<float>(8, 0.75f)));
}

// Clamping belongs to the restore alone: 1.5 is shown and saved as 1.5, then comes back from the
// same chunk as 1.0.
TEST(VstChunk, OutOfRangeParameterSurvivesInChunkButNotOnRestore) {
    Instance effect;
    effect.setParameter(sorvel::kLowMidGain, 1.5f);
    EXPECT_EQ(effect.display(sorvel::kLowMidGain), "1.500000");
    const std::vector<unsigned char> saved = effect.chunk();
    EXPECT_EQ(saved, chunkOf({0.5f, 0.5f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}));
    effect.setChunk(saved.data(), VstIntPtr(saved.size()));
    EXPECT_EQ(effect.parameter(sorvel::kLowMidGain), 1.0f);
}

TEST(VstChunk, RoundTripIsBitExact) {
    Instance source;
    // Values that careless handling would alter: 1e-40f is subnormal and would be lost by flushing
    // to zero, and -0.0f keeps its sign only if the clamp leaves a value equal to zero alone.
    const float values[] = {0.0f, 1.0f, 0.1f, 0.7f, 1e-40f, 0.33333334f, 0.999999f, -0.0f};
    for (VstInt32 i = 0; i < 8; ++i)
        source.setParameter(i, values[i]);
    const std::vector<unsigned char> saved = source.chunk();
    Instance restored;
    EXPECT_EQ(restored.setChunk(saved.data(), 32), 0);
    for (VstInt32 i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bitsOf(restored.parameter(i)), bitsOf(values[i]));
    }
    EXPECT_EQ(restored.chunk(), saved);
}

TEST(VstChunk, MissingOrShortChunkIsRefused) {
    Instance effect;
    effect.setParameter(sorvel::kHighGain, 0.9f);
    const std::vector<unsigned char> before = effect.chunk();
    // Longer than a full chunk and unlike the current state, so a chunk accepted by mistake would
    // set the controls to 0 and be noticed.
    const std::vector<unsigned char> zeros(64, 0);
    struct Case {
        const void* data;
        VstIntPtr size;
    };
    // 31 is one byte short of a chunk, 4 is one whole value, and -32 would look like a huge size
    // if it were taken as unsigned. The null pointer comes with a full size too, so the size check
    // alone cannot refuse it.
    const Case cases[] = {{nullptr, 32},      {nullptr, 0},      {zeros.data(), 0},
                          {zeros.data(), 31}, {zeros.data(), 4}, {zeros.data(), -32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(effect.setChunk(c.data, c.size), 0);
        EXPECT_EQ(effect.chunk(), before);
    }
}

TEST(VstChunk, LongChunkGivesItsFirst32Bytes) {
    Instance effect;
    std::vector<unsigned char> bytes = chunkOf({0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.7f, 0.8f, 0.9f});
    const std::vector<unsigned char> expected = bytes;
    const std::vector<unsigned char> tail = chunkOf({0.0f, 0.0f, 0.0f});
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    // The sizes are 44, which is 32 plus three more floats, and 33, which ends inside the ninth
    // value. Neither may disturb the first eight.
    for (VstIntPtr size : {VstIntPtr(bytes.size()), VstIntPtr(33)}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(effect.setChunk(bytes.data(), size), 0);
        EXPECT_EQ(effect.chunk(), expected);
    }
}

TEST(VstChunk, EachRequestHandsOutAFreshBlockThatStaysValid) {
    Instance effect;
    void* first = nullptr;
    ASSERT_EQ(effect.dispatch(effGetChunk, 0, 0, &first), 32);
    const std::vector<unsigned char> firstBytes(static_cast<unsigned char*>(first),
                                                static_cast<unsigned char*>(first) + 32);
    effect.setParameter(sorvel::kBassFreq, 0.0f); // the block already handed out does not change
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(first),
                                         static_cast<unsigned char*>(first) + 32),
              firstBytes);
    // A host that feeds the block straight back (a common "reset" path).
    EXPECT_EQ(effect.setChunk(first, 32), 0);
    // The control was set to 0.0 after the block was handed out, so 0.5 can only have come from
    // the block.
    EXPECT_EQ(effect.parameter(sorvel::kBassFreq), 0.5f);
    // A host may ask many times without ever restoring, and each request must still be answered in
    // full.
    for (int i = 0; i < 100; ++i) {
        void* next = nullptr;
        ASSERT_EQ(effect.dispatch(effGetChunk, 0, 0, &next), 32);
        ASSERT_NE(next, nullptr);
    }
}

TEST(VstChunk, GetWithoutAPlaceForThePointerAnswersZero) {
    Instance effect;
    EXPECT_EQ(effect.dispatch(effGetChunk, 0, 0, nullptr), 0);
}

} // namespace
} // namespace sorvel::vst::test
