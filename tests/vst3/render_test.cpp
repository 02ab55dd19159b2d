// Sorvel.vst3 through `sorvel render --vst3` renders exactly what the
// engine's stereo forms compute for the same seeds, with control changes at
// chosen frames and odd block sizes.
#include "tests/support/cli_render_check.h"
#include "tests/support/command_runner.h"
#include "tests/support/render_case.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

const std::vector<unsigned> kSeeds = {1, 20261217};

class Vst3RenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(Vst3RenderTest, MatchesTheEngineBitForBit) {
    const RenderCase& c = GetParam();
    expectCliRenderMatchesEngine(SORVEL_CLI, c, {"--vst3", SORVEL_VST3_BUNDLE}, kSeeds);
}

INSTANTIATE_TEST_SUITE_P(Cases, Vst3RenderTest, ::testing::ValuesIn(standardRenderCases()),
                         [](const auto& testInfo) { return caseName(testInfo.param); });

// Every front end shows the same eight controls: `sorvel info` on the bundle
// lists the VST plug-in's names and default, and the display text in units
// (a gain as its band's level).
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
        "      0  High                                     0.5  0.0 dB",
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
