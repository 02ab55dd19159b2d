// Sorvel.vst3 loaded in this process through the VST3 host library, with
// helpers the in-process tests share.
#pragma once

#include "engine/stereo_engine.h"
#include "product/parameters.h"
#include "tests/support/control_values.h"
#include "tools/vst3host/vst3_instance.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace sorvel::test {

using namespace vst3abi;
using vst3host::MemoryStream;
using vst3host::ParameterChanges;
using vst3host::SampleSize;
using vst3host::Vst3Instance;
using vst3host::Vst3Module;

// Sets the eight controls one by one through the controller. A failed ASSERT_EQ returns from this
// helper but not from the test that called it.
inline void setControls(Vst3Instance& instance, const ControlSet& controls) {
    for (ParamID id = 0; id < 8; ++id)
        ASSERT_EQ(instance.controller().setParamNormalized(id, double(controls.value[id])),
                  kResultOk);
}

// One stereo block's buffers, filled with a tone.
template <typename Sample> struct StereoBlock {
    // Outputs start at -7, which the tone, at most 0.5 in size, does not reach, so a test can tell
    // that a block was left unwritten.
    explicit StereoBlock(uint32_t frames)
        : left(frames), right(frames), outLeft(frames, Sample(-7)), outRight(frames, Sample(-7)) {
        for (uint32_t i = 0; i < frames; ++i) {
            left[i] = Sample(0.5 * std::sin(0.031 * double(i)));
            right[i] = Sample(0.25 * std::cos(0.017 * double(i)));
        }
    }
    // The pointers are fetched anew on each call and hold as long as the block lives and its
    // vectors are not resized.
    void* const* inputs() {
        in[0] = left.data();
        in[1] = right.data();
        return in;
    }
    void* const* outputs() {
        out[0] = outLeft.data();
        out[1] = outRight.data();
        return out;
    }
    std::vector<Sample> left, right, outLeft, outRight;
    void* in[2];
    void* out[2];
};

class Vst3PluginTest : public ::testing::Test {
protected:
    // Loaded afresh for each test, since googletest builds a new fixture every time. Instances
    // made in a test body are gone before the module is.
    Vst3Module module{SORVEL_VST3_BUNDLE};
};

} // namespace sorvel::test
