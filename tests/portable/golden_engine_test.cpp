// The golden renders through the engine itself, with no command-line tool
// and no libsndfile, so that builds for other processors and compilers check
// the same expected samples bit for bit (tests/data/golden/cases.tsv).
#include "tests/portable/float_wav.h"

#include "engine/controls.h"
#include "engine/mono_engine.h"
#include "engine/stereo_engine.h"
#include "product/parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace sorvel {
namespace {

using test::FloatWav;
using test::readFloatWav;

// One row of the table. The noise states are needed one per channel, and a row that gives too few
// makes the renderers' at() throw. Controls that the row does not set keep their defaults.
struct GoldenCase {
    std::string name, input, expected;
    std::string form;
    size_t block = 512;
    std::vector<uint32_t> noise;
    ControlSet controls = defaultControls();
};

// Returns void because the fatal gtest assertions need it. They leave only this function, so
// loading goes on with the test already marked as failed.
void applyOption(GoldenCase& c, const std::string& option, const std::string& value) {
    if (option == "--engine") {
        c.form = value;
    } else if (option == "--block") {
        c.block = size_t(std::stoul(value));
    } else if (option == "--noise") {
        // A comma-separated list, with the states in channel order.
        std::istringstream states(value);
        std::string state;
        while (std::getline(states, state, ','))
            c.noise.push_back(uint32_t(std::stoul(state)));
    } else if (option == "--set") {
        // The value has the form name=number.
        const size_t equals = value.find('=');
        const std::string name = value.substr(0, equals);
        const int32_t index = parameterIndexByName(name.c_str());
        // Has to precede the assignment, since an unknown name must not be used as an array index.
        ASSERT_GE(index, 0) << name;
        c.controls.value[index] = std::strtof(value.c_str() + equals + 1, nullptr);
    } else {
        FAIL() << "option the engine replay does not know: " << option;
    }
}

// A row is three tab-separated fields, name, input and expected file, followed by the options to
// the end of the line. If the table cannot be opened the result is empty, which the test rejects.
std::vector<GoldenCase> loadCases() {
    std::vector<GoldenCase> cases;
    std::ifstream table(SORVEL_TEST_DATA "/golden/cases.tsv");
    std::string line;
    while (std::getline(table, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        GoldenCase c;
        std::string arguments;
        std::getline(fields, c.name, '\t');
        std::getline(fields, c.input, '\t');
        std::getline(fields, c.expected, '\t');
        std::getline(fields, arguments);
        std::istringstream words(arguments);
        std::string option, value;
        // Options are read in pairs, so each one needs exactly one value without spaces.
        while (words >> option >> value)
            applyOption(c, option, value);
        cases.push_back(c);
    }
    return cases;
}

// A file that cannot be opened gives an empty vector, which then fails the size comparison against
// any non-empty render.
std::vector<char> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// Blocks of de-interleaved stereo through one engine, as a VST host calls it;
// the host hands its rate over as a 32-bit float.
template <typename Sample>
std::vector<Sample> renderStereo(const GoldenCase& c, const FloatWav& input) {
    StereoEngine engine;
    resetStereoEngine(engine, [] { return 1; });
    engine.noiseStateL = c.noise.at(0);
    engine.noiseStateR = c.noise.at(1);
    const double sampleRate = double(float(input.sampleRate));
    // Takes the input as stereo; the channel count in the file is not consulted here.
    const size_t frames = input.interleaved.size() / 2;
    std::vector<Sample> output(2 * frames), left(c.block), right(c.block);
    // The same engine serves all the blocks, so its state carries over from one to the next. The
    // last block may be shorter: 1000 frames in blocks of 512 are rendered as 512 and 488.
    for (size_t start = 0; start < frames; start += c.block) {
        const size_t count = std::min(c.block, frames - start);
        for (size_t i = 0; i < count; ++i) {
            left[i] = Sample(input.interleaved[2 * (start + i)]);
            right[i] = Sample(input.interleaved[2 * (start + i) + 1]);
        }
        // The engine renders in place, so after the call left and right hold the output that is
        // interleaved below.
        const Sample* inputs[2] = {left.data(), right.data()};
        Sample* outputs[2] = {left.data(), right.data()};
        // Must be resolved at compile time: each function takes pointers to its own sample type,
        // and the other branch would not compile.
        if constexpr (sizeof(Sample) == sizeof(float))
            processStereoSingle(engine, c.controls, sampleRate, inputs, outputs, int32_t(count));
        else
            processStereoDouble(engine, c.controls, sampleRate, inputs, outputs, int32_t(count));
        for (size_t i = 0; i < count; ++i) {
            output[2 * (start + i)] = left[i];
            output[2 * (start + i) + 1] = right[i];
        }
    }
    return output;
}

// One engine per channel over the interleaved samples, as the Audio Unit runs them.
std::vector<float> renderMono(const GoldenCase& c, const FloatWav& input) {
    const auto channels = size_t(input.channels);
    std::vector<MonoEngine> engines(channels);
    for (size_t ch = 0; ch < channels; ++ch) {
        resetMonoEngine(engines[ch], [] { return 1; });
        engines[ch].noiseState = c.noise.at(ch);
    }
    // Samples from a 32-bit file were widened exactly and return to the same floats; those from a
    // 64-bit file are rounded here.
    std::vector<float> audio(input.interleaved.begin(), input.interleaved.end());
    const size_t frames = audio.size() / channels;
    for (size_t start = 0; start < frames; start += c.block) {
        const auto count = uint32_t(std::min(c.block, frames - start));
        // Each channel starts at its own offset in the frame and advances by the channel count. In
        // stereo, the block at frame 512 begins at index 1024 for the left channel and 1025 for
        // the right.
        float* frame = audio.data() + start * channels;
        for (size_t ch = 0; ch < channels; ++ch)
            processMono(engines[ch], c.controls, double(input.sampleRate), frame + ch, frame + ch,
                        count, uint32_t(channels));
    }
    return audio;
}

template <typename Sample>
void expectBitIdentical(const std::vector<Sample>& rendered, const std::vector<char>& expected) {
    // Fatal, because the loop below indexes the expected bytes by the rendered length.
    ASSERT_EQ(rendered.size() * sizeof(Sample), expected.size());
    // Starting first at the length lets std::min take the index of the first difference.
    size_t differing = 0, first = rendered.size();
    // Compares bytes, since == would accept -0.0 for 0.0 and reject two identical NaNs.
    for (size_t i = 0; i < rendered.size(); ++i)
        if (std::memcmp(&rendered[i], &expected[i * sizeof(Sample)], sizeof(Sample)) != 0) {
            ++differing;
            first = std::min(first, i);
        }
    EXPECT_EQ(differing, 0u) << "first differing sample " << first;
}

TEST(GoldenEngine, EveryFormBitForBit) {
    const std::vector<GoldenCase> cases = loadCases();
    // Without this check a missing or empty table would pass, as the loop would have nothing to
    // compare.
    ASSERT_FALSE(cases.empty());
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatWav input = readFloatWav(SORVEL_TEST_DATA "/golden/" + c.input);
        const std::vector<char> expected = readFile(SORVEL_TEST_DATA "/golden/" + c.expected);
        // The form picks both the engine and the sample type, and so how the expected bytes are
        // read. A row without --engine has an empty form and ends in the failure below.
        if (c.form == "stereo32")
            expectBitIdentical(renderStereo<float>(c, input), expected);
        else if (c.form == "stereo64")
            expectBitIdentical(renderStereo<double>(c, input), expected);
        else if (c.form == "mono")
            expectBitIdentical(renderMono(c, input), expected);
        else
            ADD_FAILURE() << "unknown form " << c.form;
    }
}

} // namespace
} // namespace sorvel
