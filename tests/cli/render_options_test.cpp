/*
 * Runs the sorvel tool's render command with real argument lists and judges it by its exit code,
 * its messages and the files it leaves. Each test makes its own scratch folder, so counting the
 * entries there shows whether a run left something behind. The refusal tests check that nothing
 * was created or changed, while the others read the rendered files back through libsndfile. The
 * golden files serve as inputs of two, three and one channels, and outputs go to the scratch
 * folder.
 */
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

using sorvel::test::CommandResult;
using sorvel::test::runSorvel;
using sorvel::test::ScratchFolder;

const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";
const std::string kThree = SORVEL_TEST_DATA "/golden/three48k.wav";
const std::string kMono = SORVEL_TEST_DATA "/golden/mono22k.wav";

// Reads the whole file as interleaved floats, frames times channels of them, and fills info on the
// way. A file that cannot be opened gives an empty vector and no test failure, so a caller that
// compares two results needs another check beside it.
std::vector<float> samplesOf(const std::string& path, SF_INFO& info) {
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> samples(file ? size_t(info.frames * info.channels) : 0);
    if (file) {
        sf_read_float(file, samples.data(), sf_count_t(samples.size()));
        sf_close(file);
    }
    return samples;
}

// Each failure is one line, a non-zero exit, and no output file or leftover
// temporary file; an existing output stays as it was.
TEST(RenderOptions, BadRequestsFailCleanly) {
    ScratchFolder scratch;
    const std::string textFile = scratch.path("notes.txt");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the tool reads it.
    std::ofstream(textFile) << "not audio\n";
    const std::string out = scratch.path("out.wav");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Several values sit just past a limit: 4294967296 is 2^32, one more than a 32-bit state can
    // hold, and 1e39 is finite as a double but above the largest float, about 3.4e38. The number
    // of noise states must match the input's channels, so "5" fails for two channels and "5,6" for
    // three.
    const Case cases[] = {
        {{"render", scratch.path("missing.wav"), out}, "cannot read"},
        {{"render", textFile, out}, "cannot read"},
        {{"render", kThree, out, "--engine", "stereo32"}, "2-channel"},
        {{"render", kMono, out, "--engine", "stereo64"}, "2-channel"},
        {{"render", kStereo, out, "--block", "0"}, "--block"},
        {{"render", kStereo, out, "--block", "-3"}, "--block"},
        {{"render", kStereo, out, "--block", "12x"}, "--block"},
        {{"render", kStereo, out, "--block"}, "missing value"},
        {{"render", kStereo, out, "--engine", "stereo16"}, "--engine"},
        {{"render", kStereo, out, "--noise", "0,5"}, "fixed point"},
        {{"render", kStereo, out, "--noise", "5"}, "2 states"},
        {{"render", kThree, out, "--noise", "5,6"}, "3 states"},
        {{"render", kStereo, out, "--noise", "5,x"}, "--noise"},
        {{"render", kStereo, out, "--noise", "4294967296,1"}, "--noise"},
        {{"render", kStereo, out, "--set", "Treble=0.5"}, "unknown control"},
        {{"render", kStereo, out, "--set", "High=loud"}, "not a number"},
        {{"render", kStereo, out, "--set", "High"}, "NAME=VALUE"},
        {{"render", kStereo, out, "--set", "Bass=nan"}, "not a finite"},
        {{"render", kStereo, out, "--set", "Bass=-inf"}, "not a finite"},
        {{"render", kStereo, out, "--set", "Bass=infinity"}, "not a finite"},
        {{"render", kStereo, out, "--set", "Bass=1e39"}, "not a finite"},
        {{"render", kStereo, out, "--au", "--set", "HMidF=-nan"}, "not a finite"},
        {{"render", kStereo, scratch.path("missing/out.wav")}, "cannot write"},
        {{"render", kStereo, scratch.path("")}, "is a folder"},
        {{"render", kStereo, out, "--srand", "-1"}, "--srand"},
        {{"render", kStereo, out, "--bogus", "1"}, "unknown option"},
        {{"render", kStereo}, "input and an output"},
        {{"render", kStereo, out, "--precision", "double"}, "--precision"},
        {{"render", kStereo, out, "--au", "--engine", "mono"}, "built-in engine"},
    };
    for (const Case& tc : cases) {
        std::string joined;
        for (const std::string& a : tc.arguments)
            joined += a + " ";
        SCOPED_TRACE(joined);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_NE(result.exitCode, 0);
        // rfind with position 0 can match only at the start, so this is a prefix test. Together
        // with the single newline counted below, it pins the whole output to one line.
        EXPECT_EQ(result.output.rfind("sorvel: ", 0), 0u) << result.output;
        EXPECT_NE(result.output.find(tc.message), std::string::npos) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1);
        EXPECT_EQ(access(out.c_str(), F_OK), -1) << "output was created";
        // The one entry allowed is notes.txt, written above.
        EXPECT_EQ(scratch.entries().size(), 1u) << "a temporary file was left behind";
    }
}

TEST(RenderOptions, OutputThatIsTheInputIsRefused) {
    ScratchFolder scratch;
    const std::string input = scratch.path("in.wav");
    // The input is a rendered copy in the scratch folder, so a tool that did overwrite its input
    // would not damage the golden file.
    ASSERT_EQ(runSorvel({"render", kStereo, input, "--noise", "1,2"}).exitCode, 0);
    std::ifstream original(input, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(original), {}};
    const std::string link = scratch.path("link.wav");
    ASSERT_EQ(symlink(input.c_str(), link.c_str()), 0);
    // Three spellings of one file: the same path, a symbolic link to it, and a path with an extra
    // "./". Comparing the path texts would catch only the first.
    for (const std::string& output : {input, link, scratch.path("./in.wav")}) {
        SCOPED_TRACE(output);
        const CommandResult result = runSorvel({"render", input, output});
        EXPECT_NE(result.exitCode, 0);
        EXPECT_NE(result.output.find("is the input"), std::string::npos);
    }
    std::ifstream after(input, std::ios::binary);
    EXPECT_EQ(before, std::string(std::istreambuf_iterator<char>(after), {}));
    // Only in.wav and link.wav may remain.
    EXPECT_EQ(scratch.entries().size(), 2u);
}

TEST(RenderOptions, FailedRenderKeepsAnExistingOutput) {
    ScratchFolder scratch;
    const std::string out = scratch.path("out.wav");
    std::ofstream(out) << "precious";
    // Three channels do not suit the stereo32 engine, so the render fails although the output path
    // itself is writable.
    EXPECT_NE(runSorvel({"render", kThree, out, "--engine", "stereo32"}).exitCode, 0);
    std::ifstream kept(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "precious");
}

// Without --noise the states come from the C library's rand, seeded by --srand:
// left then right, or one per channel in channel order.
TEST(RenderOptions, SrandSeedsLikeThePlugins) {
    ScratchFolder scratch;
    struct Case {
        std::string input;
        std::string form;
        int channels;
    };
    const Case cases[] = {{kStereo, "stereo32", 2}, {kThree, "mono", 3}};
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.form);
        // Seeds this process as --srand seeds the tool, and does so again for each case, because
        // every run of the tool starts the sequence afresh.
        std::srand(4242);
        std::string states;
        for (int c = 0; c < tc.channels; ++c) {
            uint32_t state = 0;
            // Multiplying by 4294967295 modulo 2^32 negates the value: a rand of 5 gives
            // 4294967291. Results below 16386 are drawn again, so a rand of 0, which gives 0, uses
            // up one more number. The redraw must match the tool's, or all later channels shift.
            do
                state = uint32_t(std::rand()) * 4294967295u;
            while (state < 16386u);
            states += (c ? "," : "") + std::to_string(state);
        }
        const std::string seeded = scratch.path("seeded.wav"),
                          explicitStates = scratch.path("explicit.wav");
        ASSERT_EQ(runSorvel({"render", tc.input, seeded, "--engine", tc.form, "--srand", "4242"})
                      .exitCode,
                  0);
        ASSERT_EQ(
            runSorvel({"render", tc.input, explicitStates, "--engine", tc.form, "--noise", states})
                .exitCode,
            0);
        SF_INFO a{}, b{};
        EXPECT_EQ(samplesOf(seeded, a), samplesOf(explicitStates, b));
        // Also stops two unreadable files from passing, since their empty vectors would compare
        // equal above.
        EXPECT_EQ(a.channels, tc.channels);
    }
}

TEST(RenderOptions, OutputKeepsChannelsRateAndChosenSampleType) {
    ScratchFolder scratch;
    struct Case {
        std::string input, form;
        int channels, rate, subtype;
    };
    const Case cases[] = {
        {kStereo, "stereo32", 2, 44100, SF_FORMAT_FLOAT},
        {kStereo, "stereo64", 2, 44100, SF_FORMAT_DOUBLE},
        {kThree, "mono", 3, 48000, SF_FORMAT_FLOAT},
        {kMono, "mono", 1, 22050, SF_FORMAT_FLOAT},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.form + " " + tc.input);
        // From the second case on this file already exists, so the render also has to replace an
        // earlier output.
        const std::string out = scratch.path("out.wav");
        ASSERT_EQ(
            runSorvel({"render", tc.input, out, "--engine", tc.form, "--block", "7"}).exitCode, 0);
        SF_INFO info{};
        SNDFILE* file = sf_open(out.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        sf_close(file);
        EXPECT_EQ(info.channels, tc.channels);
        EXPECT_EQ(info.samplerate, tc.rate);
        // The format word holds container and sample type together; the mask keeps the sample
        // type. Only stereo64 is expected to write doubles.
        EXPECT_EQ(info.format & SF_FORMAT_SUBMASK, tc.subtype);
        SF_INFO in{};
        samplesOf(tc.input, in);
        // With blocks of 7, a partial last block may be neither dropped nor padded.
        EXPECT_EQ(info.frames, in.frames);
    }
}

} // namespace
