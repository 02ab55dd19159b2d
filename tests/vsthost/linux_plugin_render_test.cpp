// Sorvel.so loaded by `sorvel render --vst` renders exactly what the engine's
// stereo forms compute for the same seeds: glibc's rand after srand(N).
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

constexpr unsigned kSeeds[] = {1, 20261216};

class LinuxPluginRenderTest : public ::testing::TestWithParam<RenderCase> {};

TEST_P(LinuxPluginRenderTest, MatchesTheEngineBitForBit) {
    const RenderCase& c = GetParam();
    ASSERT_TRUE(fileExists(SORVEL_VST_SO)) << SORVEL_VST_SO << " was not built";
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
            SORVEL_CLI, "render",      input,     output,
            "--vst",    SORVEL_VST_SO, "--srand", std::to_string(seed)};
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

INSTANTIATE_TEST_SUITE_P(Cases, LinuxPluginRenderTest, ::testing::ValuesIn(standardRenderCases()),
                         [](const auto& testInfo) { return caseName(testInfo.param); });

} // namespace
} // namespace sorvel::test
