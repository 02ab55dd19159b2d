// Other makers' Linux VST 2.4 equalizers load and report through `sorvel info`,
// and render through `sorvel render --vst` (Debian's lsp-plugins-vst and
// zam-plugins; skipped where they are not installed).
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <cmath>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// LSP's library leaves a few blocks allocated when it is unloaded; the
// sanitizer build checks this project's leaks, not the peers'.
const char kPeerEnvironment[] = "ASAN_OPTIONS=detect_leaks=0";

struct Peer {
    const char* path;
    std::vector<const char*> expectedLines;
    int channels;
    std::vector<std::string> settings; // --set arguments that change the sound
};

const Peer kLsp = {"/usr/lib/vst/lsp-plugins/para-equalizer-x16-stereo.so",
                   {"effect:       Parametric Equalizer x16 Stereo", "inputs:       2",
                    "outputs:      2", "category:     effect (1)", "parameters:   157"},
                   2,
                   {"ft_0=0.2", "f_0=0.5", "g_0=0.9"}}; // bell at 490 Hz, +28.8 dB
const Peer kZam = {"/usr/lib/vst/ZamEQ2-vst.so",
                   {"effect:       ZamEQ2", "unique id:    ZEQ2 (0x5a455132)", "inputs:       1",
                    "outputs:      1", "parameters:   12"},
                   1,
                   {"Boost/Cut 1=1"}}; // +20 dB at 500 Hz

void PrintTo(const Peer& peer, std::ostream* out) {
    *out << peer.path;
}

class PeerPluginTest : public ::testing::TestWithParam<Peer> {};

TEST_P(PeerPluginTest, InfoReportsWhatTheHostSees) {
    const Peer& peer = GetParam();
    if (!fileExists(peer.path))
        GTEST_SKIP() << peer.path << " is not installed";
    const CommandResult result =
        runCommand({SORVEL_CLI, "info", "--vst", peer.path}, kPeerEnvironment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "\n" + result.output;
    for (const char* line : peer.expectedLines)
        EXPECT_NE(report.find(std::string("\n") + line + "\n"), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
    EXPECT_NE(result.output.find("can do:\n"), std::string::npos);
}

// A boosted band must change the signal; the default settings of both peers
// pass a sine through almost unchanged.
TEST_P(PeerPluginTest, RendersAndItsControlsAct) {
    const Peer& peer = GetParam();
    if (!fileExists(peer.path))
        GTEST_SKIP() << peer.path << " is not installed";
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const int frames = 48000 / 4;
    std::vector<float> input(size_t(frames * peer.channels));
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(0.25 * std::sin(double(i / size_t(peer.channels)) * 0.05));
    writeWav(directory + "/in.wav", input, peer.channels, 48000);

    std::vector<std::string> render = {
        SORVEL_CLI, "render", directory + "/in.wav", directory + "/plain.wav", "--vst", peer.path};
    CommandResult result = runCommand(render, kPeerEnvironment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    render[3] = directory + "/shaped.wav";
    for (const std::string& setting : peer.settings)
        render.insert(render.end(), {"--set", setting});
    result = runCommand(render, kPeerEnvironment);
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const auto plain = cli::readAudioFloat(directory + "/plain.wav");
    const auto shaped = cli::readAudioFloat(directory + "/shaped.wav");
    ASSERT_EQ(plain.frames, frames);
    ASSERT_EQ(shaped.frames, frames);
    double difference = 0.0;
    for (size_t i = 0; i < plain.interleaved.size(); ++i)
        difference += std::fabs(double(plain.interleaved[i]) - double(shaped.interleaved[i]));
    EXPECT_GT(difference / double(plain.interleaved.size()), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Installed, PeerPluginTest, ::testing::Values(kLsp, kZam),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.path).find("lsp") !=
                                            std::string::npos
                                        ? "LspParaEqualizerX16Stereo"
                                        : "ZamEQ2";
                         });

} // namespace
} // namespace sorvel::test
