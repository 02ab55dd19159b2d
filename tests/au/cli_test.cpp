// `sorvel render --au` hosts the unit like a host does; with the same seed it
// must give exactly what the engine's per-channel form gives.
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/files/audio_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using sorvel::test::CommandResult;
using sorvel::test::runSorvel;
using sorvel::test::ScratchFolder;

// Runs the command-line tool on golden recordings twice with the same seed and options, once
// through the Audio Unit and once through the mono engine, and requires the two output files to
// hold the same sample bits. A second test checks that a misspelled control fails with the list of
// valid names and writes nothing. Both work in a scratch folder and see only exit codes, output
// text and files.
const std::string kThree = SORVEL_TEST_DATA "/golden/three48k.wav";
const std::string kMono = SORVEL_TEST_DATA "/golden/mono22k.wav";
const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";

TEST(RenderAudioUnit, EqualsTheMonoEngineForTheSameSeed) {
    struct Case {
        std::string input;
        std::vector<std::string> options;
    };
    // Each case fixes the seed, because the kernels draw from rand() and two runs would otherwise
    // differ. Block lengths run from 1 to 4096 frames, with one case left at the tool's default.
    const Case cases[] = {
        {kThree, {"--srand", "7"}},
        {kThree, {"--srand", "12345", "--block", "300", "--set", "High=0.8", "--set", "BassF=0.1"}},
        {kMono, {"--srand", "1", "--block", "1"}},
        {kStereo, {"--srand", "99", "--block", "4096", "--set", "LMid=0.95"}},
    };
    ScratchFolder scratch;
    for (const Case& tc : cases) {
        std::string joined = tc.input;
        for (const std::string& option : tc.options)
            joined += " " + option;
        SCOPED_TRACE(joined);
        const std::string viaUnit = scratch.path("au.wav"), viaEngine = scratch.path("engine.wav");
        std::vector<std::string> unitArguments = {"render", tc.input, viaUnit, "--au"};
        std::vector<std::string> engineArguments = {"render", tc.input, viaEngine, "--engine",
                                                    "mono"};
        unitArguments.insert(unitArguments.end(), tc.options.begin(), tc.options.end());
        engineArguments.insert(engineArguments.end(), tc.options.begin(), tc.options.end());
        const CommandResult unitRun = runSorvel(unitArguments);
        ASSERT_EQ(unitRun.exitCode, 0) << unitRun.output;
        ASSERT_EQ(runSorvel(engineArguments).exitCode, 0);

        const auto a = sorvel::cli::readAudioFloat(viaUnit);
        const auto b = sorvel::cli::readAudioFloat(viaEngine);
        // The input is read as well, so that two outputs that are wrong in the same way, such as
        // both cut short, still fail.
        const auto original = sorvel::cli::readAudioFloat(tc.input);
        EXPECT_EQ(a.channels, original.channels);
        EXPECT_EQ(a.sampleRate, original.sampleRate);
        ASSERT_EQ(a.frames, original.frames);
        // memcmp reads this many samples from both files, so the sizes must agree first.
        ASSERT_EQ(a.interleaved.size(), b.interleaved.size());
        // Compares bits, not values: 0.0 and -0.0 count as different here.
        EXPECT_EQ(std::memcmp(a.interleaved.data(), b.interleaved.data(),
                              a.interleaved.size() * sizeof(float)),
                  0);
    }
}

TEST(RenderAudioUnit, UnknownControlNamesTheUnitsParameters) {
    ScratchFolder scratch;
    const CommandResult result =
        runSorvel({"render", kThree, scratch.path("out.wav"), "--au", "--set", "Treble=1"});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("unknown control 'Treble' (High, HMid, LMid, Bass, HighF, "
                                 "HMidF, LMidF, BassF)"),
              std::string::npos)
        << result.output;
    // The bad name must be refused before an output file is created.
    EXPECT_TRUE(scratch.entries().empty());
}

} // namespace
