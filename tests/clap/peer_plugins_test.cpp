// The CLAP host against plug-ins nobody here wrote: Debian's zam-plugins
// install CLAP builds of their equalizers (skipped where not installed).
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <cmath>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

const char kZamEq2[] = "/usr/lib/clap/ZamEQ2.clap";

TEST(ClapPeer, ZamEq2ReportsItsPortsAndParameters) {
    if (!fileExists(kZamEq2))
        GTEST_SKIP() << kZamEq2 << " is not installed";
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--clap", kZamEq2});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "\n" + result.output;
    for (const char* line : {"plugin id:    com.zamaudio.ZamEQ2", "name:         ZamEQ2",
                             "audio inputs: 1", "parameters:   12",
                             "      2  Frequency 1                      20      14000        500  "
                             "500.000000"})
        EXPECT_NE(report.find(std::string("\n") + line + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
}

// The defaults pass a sine through almost unchanged; +12 dB of master gain,
// sent as an event in the middle of a block, must raise it about fourfold.
TEST(ClapPeer, ZamEq2RendersAndItsParameterEventsAct) {
    if (!fileExists(kZamEq2))
        GTEST_SKIP() << kZamEq2 << " is not installed";
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const int frames = 48000 / 2;
    std::vector<float> input(size_t(frames), 0.0f);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(0.1 * std::sin(double(i) * 2.0 * M_PI * 420.0 / 48000.0));
    writeWav(directory + "/in.wav", input, 1, 48000);
    const CommandResult result =
        runCommand({SORVEL_CLI, "render", directory + "/in.wav", directory + "/out.wav", "--clap",
                    kZamEq2, "--set-at", "12500:Master Gain=12", "--block", "1000"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto output = cli::readAudioFloat(directory + "/out.wav").interleaved;
    auto peak = [&](size_t from, size_t to) {
        float largest = 0.0f;
        for (size_t i = from; i < to; ++i)
            largest = std::max(largest, std::fabs(output[i]));
        return largest;
    };
    EXPECT_NEAR(peak(4000, 12000), 0.1f, 0.02f);
    EXPECT_NEAR(peak(16000, 24000), 0.398f, 0.05f);
}

} // namespace
} // namespace sorvel::test
