// Sorvel.clap through `sorvel render --clap` renders exactly what the engine's
// stereo forms compute for the same seeds. The host sends every change as a
// parameter event inside a block; the reference cuts blocks there, as the
// plug-in must.
#include "tests/support/cli_render_check.h"
#include "tests/support/command_runner.h"
#include "tests/support/render_case.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

const std::vector<unsigned> kSeeds = {1, 20261216};

class ClapRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(ClapRenderTest, MatchesTheEngineBitForBit) {
    const RenderCase& c = GetParam();
    expectCliRenderMatchesEngine(SORVEL_CLI, c, {"--clap", SORVEL_CLAP_FILE}, kSeeds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClapRenderTest, ::testing::ValuesIn(standardRenderCases()),
                         [](const auto& testInfo) { return caseName(testInfo.param); });

// Every front end shows the same eight controls: `sorvel info` on the CLAP
// file lists the VST plug-in's names, range and default, and the display
// text in units (a gain as its band's level).
TEST(ClapInfo, ShowsTheEightControlsTheVstPluginShows) {
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--clap", SORVEL_CLAP_FILE});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "\n" + result.output;
    const char* const expected[] = {
        "plugin id:    quellbrook.sorvel",
        "name:         Sorvel",
        "vendor:       quellbrook",
        "version:      1.0.0",
        "extensions:   params yes, state yes, audio-ports yes",
        "  0  Stereo In, 2 channels, stereo (main, 64-bit)",
        "  0  Stereo Out, 2 channels, stereo (main, 64-bit)",
        "parameters:   8",
        "      0  High                              0          1        0.5  0.0 dB",
        "      3  Bass                              0          1        0.5  0.0 dB",
        "      7  BassF                             0          1        0.5  0.500000",
    };
    for (const char* line : expected)
        EXPECT_NE(report.find(std::string("\n") + line + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
}

TEST(ClapInfo, RefusesFilesThatAreNotClapPlugins) {
    const CommandResult vst = runCommand({SORVEL_CLI, "info", "--clap", SORVEL_VST_SO});
    EXPECT_EQ(vst.exitCode, 1);
    EXPECT_NE(vst.output.find("exports no clap_entry"), std::string::npos) << vst.output;
    const CommandResult both = runCommand({SORVEL_CLI, "render", "a.wav", "b.wav", "--clap",
                                           SORVEL_CLAP_FILE, "--vst", SORVEL_VST_SO});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_NE(both.output.find("exclude each other"), std::string::npos) << both.output;
}

} // namespace
} // namespace sorvel::test
