// The two Windows DLLs, each loaded by a real loader (Wine's for Sorvel64.dll,
// the i386 test loader under qemu for Sorvel32.dll), render exactly what the
// engine's stereo forms compute. A statically linked Windows run-time starts
// its rand at seed 1 in every fresh process, so those are the seeds.
#include "tests/support/command_runner.h"
#include "tests/support/raw_host_render_check.h"
#include "tests/support/test_files.h"
#include "tests/support/wine_prefix.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

struct WindowsHost {
    const char* name;
    std::string plugin;
    std::vector<std::string> launcher; // program and leading arguments
    std::string environment;
};

const WindowsHost kWine64 = {"Sorvel64_under_Wine",
                             SORVEL64_DLL,
                             {"/usr/lib/wine/wine64", SORVEL_VSTHOST_EXE},
                             wineEnvironment()};
const WindowsHost kQemu32 = {
    "Sorvel32_under_qemu_i386", SORVEL32_DLL, {"qemu-i386", SORVEL_VSTHOST_I386}, ""};

void PrintTo(const WindowsHost& host, std::ostream* out) {
    *out << host.name;
}

std::vector<std::string> command(const WindowsHost& host, std::vector<std::string> arguments) {
    std::vector<std::string> all = host.launcher;
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

// One process per host keeps Wine's server up across all its cases.
class WindowsPluginTest : public ::testing::TestWithParam<WindowsHost> {
protected:
    static void SetUpTestSuite() { prepareWinePrefix(); }
    // Wine's server outlives each run; stop it so nothing lingers after the tests.
    static void TearDownTestSuite() { stopWineServer(); }
};

TEST_P(WindowsPluginTest, RendersExactlyWhatTheEngineComputes) {
    const WindowsHost& host = GetParam();
    ASSERT_TRUE(fileExists(host.plugin)) << host.plugin << " was not built";
    expectRawHostRendersMatchEngine(host.launcher, {"--vst", host.plugin}, host.environment);
}

// What a Windows host sees of the record through each loader.
TEST_P(WindowsPluginTest, ReportsTheRecordThroughTheLoader) {
    const WindowsHost& host = GetParam();
    ASSERT_TRUE(fileExists(host.plugin)) << host.plugin << " was not built";
    const CommandResult result =
        runCommand(command(host, {"info", "--vst", host.plugin}), host.environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Windows text-mode output ends lines with CR LF.
    std::string report = result.output;
    report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());
    for (const char* line :
         {"effect:       Sorvel", "vendor:       quellbrook", "product:      quellbrook Sorvel",
          "unique id:    srvl (0x7372766c)", "inputs:       2", "outputs:      2",
          "flags:        0x1030 (replacing, program chunks, double replacing)", "latency:      0",
          "programs:     0", "parameters:   8"})
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << report;
}

INSTANTIATE_TEST_SUITE_P(Hosts, WindowsPluginTest, ::testing::Values(kWine64, kQemu32),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace sorvel::test
