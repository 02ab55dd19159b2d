// Sorvel.vst3 through `sorvel render --vst3` renders exactly what the
// engine's stereo forms compute for the same seeds, with control changes at
// chosen frames and odd block sizes.
#include "tests/support/bit_compare.h"
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/vsthost/render_case.h"
#include "tests/vsthost/test_files.h"
#include "tools/sorvel/audio_file.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

constexpr unsigned kSeeds[] = {1, 20261217};

class Vst3RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Vst3RenderTest, MatchesTheEngineBitForBit) {
    const RenderCase& c = GetParam();
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::vector<double> signal = testSignal(kTestFrames, 99);
    const std::string input = directory + "/in.wav", output = directory + "/out.wav";
    const std::vector<float> singleSignal(signal.begin(), signal.end());
    if (c.doublePrecision)
        writeWav(input, signal, 2, kTestRate);
    else
        writeWav(input, singleSignal, 2, kTestRate);

    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("srand " + std::to_string(seed));
        std::vector<std::string> command = {
            SORVEL_CLI, "render",           input,     output,
            "--vst3",   SORVEL_VST3_BUNDLE, "--srand", std::to_string(seed)};
        const auto arguments = hostArguments(c);
        command.insert(command.end(), arguments.begin(), arguments.end());
        const CommandResult result = runCommand(command);
        ASSERT_EQ(result.exitCode, 0) << result.output;

        std::srand(seed);
        if (c.doublePrecision) {
            const auto expected = referenceDouble(signal, planFor(c), std::rand);
            EXPECT_TRUE(bitsEqual(cli::readAudioDouble(output).interleaved, expected));
        } else {
            const auto expected = referenceSingle(singleSignal, planFor(c), std::rand);
            EXPECT_TRUE(bitsEqual(cli::readAudioFloat(output).interleaved, expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Vst3RenderTest, ::testing::ValuesIn(standardRenderCases()),
                         [](const auto& testInfo) { return caseName(testInfo.param); });

// Every front end shows the same eight controls: `sorvel info` on the bundle
// lists the VST plug-in's names, default and display text.
TEST(Vst3Info, ShowsTheEightControlsTheVstPluginShows) {
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--vst3", SORVEL_VST3_BUNDLE});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "\n" + result.output;
    const char* const expected[] = {
        "factory:      quellbrook",
        "class id:     499079CAA81F4E4B84E90557246577D6",
        "name:         Sorvel",
        "category:     Audio Module Class",
        "version:      1.0.0",
        "subcategories: Fx|EQ",
        "controller:   the component itself",
        "  0  Stereo In, 2 channels (main, active)",
        "  0  Stereo Out, 2 channels (main, active)",
        "parameters:   8",
        "      0  High                                     0.5  0.500000",
        "      7  BassF                                    0.5  0.500000",
    };
    for (const char* line : expected)
        EXPECT_NE(report.find(std::string("\n") + line + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
}

TEST(Vst3Info, RefusesWhatIsNotAVst3Module) {
    const CommandResult vst = runCommand({SORVEL_CLI, "info", "--vst3", SORVEL_VST_SO});
    EXPECT_EQ(vst.exitCode, 1);
    EXPECT_NE(vst.output.find("exports no GetPluginFactory"), std::string::npos) << vst.output;
    const ScratchFolder scratch;
    const CommandResult empty = runCommand({SORVEL_CLI, "info", "--vst3", scratch.folder()});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.output.find("Contents/x86_64-linux"), std::string::npos) << empty.output;
    const CommandResult both = runCommand({SORVEL_CLI, "render", "a.wav", "b.wav", "--vst3",
                                           SORVEL_VST3_BUNDLE, "--clap", SORVEL_VST_SO});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_NE(both.output.find("exclude each other"), std::string::npos) << both.output;
}

} // namespace
} // namespace sorvel::test
