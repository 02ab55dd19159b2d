// Sorvel.clap for Windows x64, loaded by Wine's loader into the CLAP host
// library's test tool, renders exactly what the engine's stereo forms compute.
// The DLL's own Windows rand starts at seed 1 in every fresh process.
#include "tests/support/command_runner.h"
#include "tests/support/raw_host_render_check.h"
#include "tests/support/test_files.h"
#include "tests/support/wine_prefix.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

std::vector<std::string> underWine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/lib/wine/wine64", SORVEL_CLAPHOST_EXE});
    return arguments;
}

class WindowsClapTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareWinePrefix(); }
    static void TearDownTestSuite() { stopWineServer(); }
};

TEST_F(WindowsClapTest, RendersExactlyWhatTheEngineComputes) {
    ASSERT_TRUE(fileExists(SORVEL_CLAP_WINDOWS_FILE))
        << SORVEL_CLAP_WINDOWS_FILE << " was not built";
    expectRawHostRendersMatchEngine({"/usr/lib/wine/wine64", SORVEL_CLAPHOST_EXE},
                                    {"--clap", SORVEL_CLAP_WINDOWS_FILE}, wineEnvironment());
}

TEST_F(WindowsClapTest, ReportsTheEightControls) {
    const CommandResult result =
        runCommand(underWine({"info", "--clap", SORVEL_CLAP_WINDOWS_FILE}), wineEnvironment());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Windows text-mode output ends lines with CR LF.
    std::string report = result.output;
    report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());
    for (const char* line :
         {"plugin id:    quellbrook.sorvel", "parameters:   8",
          "      0  High                              0          1        0.5  0.0 dB",
          "      7  BassF                             0          1        0.5  0.500000"})
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << report;
}

} // namespace
} // namespace sorvel::test
