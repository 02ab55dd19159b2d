// Sorvel.vst3 for Windows x64: what a Windows loader sees of the module, and,
// loaded by Wine's loader into the VST3 host library's test tool, renders
// exactly what the engine's stereo forms compute. The DLL's own Windows rand
// starts at seed 1 in every fresh process.
#include "tests/support/command_runner.h"
#include "tests/support/raw_host_render_check.h"
#include "tests/support/test_files.h"
#include "tests/support/wine_prefix.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace sorvel::test {
namespace {

const std::string kModule =
    std::string(SORVEL_VST3_WINDOWS_BUNDLE) + "/Contents/x86_64-win/Sorvel.vst3";

std::vector<std::string> underWine(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"/usr/lib/wine/wine64", SORVEL_VST3HOST_EXE});
    return arguments;
}

// `objdump -p`: the "DLL Name:" lines and the names of the export name table.
void readTables(const std::string& dll, std::set<std::string>& imports,
                std::set<std::string>& exports) {
    std::istringstream dump(runCommand({SORVEL_MINGW_OBJDUMP, "-p", dll}).output);
    bool inNameTable = false;
    std::string line;
    while (std::getline(dump, line)) {
        std::istringstream words(line);
        std::string first, second, third, fourth;
        words >> first >> second >> third >> fourth;
        if (first == "DLL" && second == "Name:")
            imports.insert(third);
        else if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos)
            inNameTable = true;
        else if (inNameTable && first == "[" && !second.empty() && fourth.empty())
            exports.insert(third);
        else if (inNameTable && !first.empty())
            inNameTable = false;
    }
}

TEST(WindowsVst3Module, ExportsTheEntryPointsAndImportsOnlyKernel32) {
    ASSERT_TRUE(fileExists(kModule)) << kModule << " was not built";
    std::set<std::string> imports, exports;
    readTables(kModule, imports, exports);
    EXPECT_EQ(imports, std::set<std::string>{"KERNEL32.dll"});
    EXPECT_EQ(exports, (std::set<std::string>{"ExitDll", "GetPluginFactory", "InitDll"}));
}

class WindowsVst3Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareWinePrefix(); }
    static void TearDownTestSuite() { stopWineServer(); }
};

TEST_F(WindowsVst3Test, RendersExactlyWhatTheEngineComputes) {
    ASSERT_TRUE(fileExists(kModule)) << kModule << " was not built";
    expectRawHostRendersMatchEngine({"/usr/lib/wine/wine64", SORVEL_VST3HOST_EXE},
                                    {"--vst3", kModule}, wineEnvironment());
}

TEST_F(WindowsVst3Test, ReportsTheEightControls) {
    const CommandResult result =
        runCommand(underWine({"info", "--vst3", kModule}), wineEnvironment());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Windows text-mode output ends lines with CR LF.
    std::string report = result.output;
    report.erase(std::remove(report.begin(), report.end(), '\r'), report.end());
    for (const char* line : {"class id:     499079CAA81F4E4B84E90557246577D6", "parameters:   8",
                             "controller:   the component itself",
                             "      0  High                                     0.5  0.0 dB",
                             "      7  BassF                                    0.5  0.500000"})
        EXPECT_NE(report.find(std::string(line) + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << report;
}

} // namespace
} // namespace sorvel::test
