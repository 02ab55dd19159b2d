// Sorvel.so built for 64-bit ARM Linux, loaded by the aarch64 build of the
// host library under qemu-aarch64, renders exactly what the engine's stereo
// forms compute here. A fresh process's glibc rand starts at seed 1.
#include "tests/support/bit_compare.h"
#include "tests/support/command_runner.h"
#include "tests/support/render_case.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// Runs the ARM build of the host tool as a child process under emulation and compares the raw
// files it writes with references computed natively in this process. The emulator prefix goes in
// front of each argument list, and the fixture decides before a test body starts whether there is
// anything to run. The render test writes one signal in the width a case asks for, runs the tool,
// then reseeds and computes the reference.
std::vector<std::string> aarch64Command(std::vector<std::string> arguments) {
    std::vector<std::string> all = {"qemu-aarch64", "-L", "/usr/aarch64-linux-gnu",
                                    SORVEL_AARCH64_VSTHOST};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return all;
}

class Aarch64PluginTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running. The build flag is tested
    // first, so a build without ARM binaries skips instead of failing on the absent file.
    void SetUp() override {
        if (!SORVEL_AARCH64_BUILT)
            GTEST_SKIP() << "this build makes no aarch64 binaries (SORVEL_AARCH64_BUILD)";
        ASSERT_TRUE(fileExists(SORVEL_AARCH64_SO)) << SORVEL_AARCH64_SO << " was not built";
    }
};

TEST_F(Aarch64PluginTest, RendersExactlyWhatTheEngineComputes) {
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::vector<double> signal = testSignal(kTestFrames, 11);
    const std::vector<float> singleSignal(signal.begin(), signal.end());
    const std::string input = directory + "/in.raw", output = directory + "/out.raw";

    // The cases share both file names, so a failed run must end the test at once: otherwise the
    // previous case's output could be read as this one's.
    for (const RenderCase& c : standardRenderCases()) {
        SCOPED_TRACE(c.description);
        if (c.doublePrecision)
            writeRaw(input, signal);
        else
            writeRaw(input, singleSignal);
        std::vector<std::string> arguments = {"render",
                                              input,
                                              output,
                                              "--vst",
                                              SORVEL_AARCH64_SO,
                                              "--rate",
                                              std::to_string(kTestRate)};
        const auto extra = hostArguments(c);
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const CommandResult result = runCommand(aarch64Command(arguments));
        ASSERT_EQ(result.exitCode, 0) << result.output;

        // The reference draws from this process's own rand, which the previous case has already
        // advanced, while each child starts afresh.
        std::srand(1);
        if (c.doublePrecision)
            EXPECT_TRUE(
                bitsEqual(readRaw<double>(output), referenceDouble(signal, planFor(c), std::rand)));
        else
            EXPECT_TRUE(bitsEqual(readRaw<float>(output),
                                  referenceSingle(singleSignal, planFor(c), std::rand)));
    }
}

TEST_F(Aarch64PluginTest, ReportsTheRecordThroughTheHostLibrary) {
    const CommandResult result = runCommand(aarch64Command({"info", "--vst", SORVEL_AARCH64_SO}));
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The flags line adds up as 0x1000 for double replacing, 0x20 for program chunks and 0x10 for
    // replacing.
    for (const char* line :
         {"effect:       Sorvel", "unique id:    srvl (0x7372766c)",
          "flags:        0x1030 (replacing, program chunks, double replacing)", "parameters:   8"})
        EXPECT_NE(result.output.find(std::string(line) + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
}

} // namespace
} // namespace sorvel::test
