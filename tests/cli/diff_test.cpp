// The null test: identical files pass, one changed bit or a shift fails and
// is located, a tolerance in dBFS decides near misses.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

namespace sorvel::test {
namespace {

// Builds small stereo float files with known differences, runs diff on them and checks the status
// and the report. ramp supplies the samples and writeStereo stores them as 32-bit floats, so a
// single flipped bit survives the trip to disk. The files must be written before the case table is
// run, and each test keeps its own in a ScratchFolder.
const int kRate = 48000;

void writeStereo(const std::string& path, const std::vector<float>& interleaved) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = kRate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    // The count is in frames, half the number of samples. A failed ASSERT_NE above leaves only
    // this helper, so the calling test carries on.
    sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size() / 2));
    sf_close(file);
}

std::vector<float> ramp(size_t frames) {
    std::vector<float> samples(2 * frames);
    // Values run from -0.375 to 0.375 in steps of 1/128, which a float holds exactly. The period
    // of 97 is odd, so a shift by one frame changes the samples.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 97) / 128.0f - 0.375f;
    return samples;
}

TEST(DiffCommand, IdenticalOneBitAndShifted) {
    ScratchFolder scratch;
    const std::vector<float> original = ramp(1000);
    std::vector<float> oneBit = original;
    uint32_t bits;
    // Index 1401 is frame 700, channel 1. Flipping the lowest bit of its pattern gives the
    // neighbouring float, the smallest change there can be.
    std::memcpy(&bits, &oneBit[2 * 700 + 1], 4);
    bits ^= 1u;
    std::memcpy(&oneBit[2 * 700 + 1], &bits, 4);
    std::vector<float> shifted(original.size(), 0.0f);
    // The last frame is dropped to keep the lengths equal, and frame 0 becomes silence against
    // -0.375. The peak difference is 95/128, where the ramp wraps, so a tolerance of 0 dBFS, full
    // scale, accepts it.
    std::copy(original.begin(), original.end() - 2, shifted.begin() + 2); // one frame later
    const std::string a = scratch.path("a.wav"), same = scratch.path("same.wav"),
                      bit = scratch.path("bit.wav"), late = scratch.path("late.wav");
    writeStereo(a, original);
    writeStereo(same, original);
    writeStereo(bit, oneBit);
    writeStereo(late, shifted);

    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<std::string> says;
    };
    const Case cases[] = {
        {{"diff", a, same}, 0, {"identical:         yes", "differing samples: 0 of 2000"}},
        {{"diff", a, bit},
         1,
         {"identical:         no", "differing samples: 1 of 2000", "frame 700, channel 1"}},
        // The changed sample is -0.0390625; one step there is 2^-28, -168.58 dBFS.
        {{"diff", a, bit, "--tolerance", "-160"}, 0, {"within tolerance"}},
        {{"diff", a, bit, "--tolerance", "-170"}, 1, {"peak difference:   -168.58"}},
        {{"diff", a, late}, 1, {"frame 0, channel 0"}},
        {{"diff", a, late, "--tolerance", "0"}, 0, {"within tolerance"}},
        {{"diff", a, scratch.path("missing.wav")}, 2, {"cannot read"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.arguments[2] + (tc.arguments.size() > 3 ? " " + tc.arguments[4] : ""));
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, tc.exitCode) << result.output;
        for (const std::string& text : tc.says)
            EXPECT_NE(result.output.find(text), std::string::npos) << result.output;
    }
}

TEST(DiffCommand, DifferentLengthsAreNotANull) {
    ScratchFolder scratch;
    const std::string a = scratch.path("a.wav"), b = scratch.path("b.wav");
    std::vector<float> longer = ramp(1000);
    writeStereo(a, longer);
    // Cuts the last 10 frames, so the 990 common frames are identical and only the length can fail
    // the comparison. Counting from 0, frame 990 is the first one missing.
    longer.resize(2 * 990);
    writeStereo(b, longer);
    const CommandResult result = runSorvel({"diff", a, b, "--tolerance", "0"});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("lengths differ: 1000 and 990"), std::string::npos);
    EXPECT_NE(result.output.find("frame 990"), std::string::npos) << result.output;
}

} // namespace
} // namespace sorvel::test
