// The LV2 bundle in hosts nobody here wrote: Debian's validator, lilv's
// lv2apply and ffmpeg's lv2 filter. Both hosts must render exactly what the
// engine's single-precision stereo form computes: neither calls rand before
// the plug-in is instantiated, so the noise is seeded from glibc's rand in
// its initial state (as after srand(1)).
#include "tests/support/bit_compare.h"
#include "tests/support/command_runner.h"
#include "tests/support/reference_render.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

const std::string kLv2Environment = std::string("LV2_PATH=") + SORVEL_LV2_PATH;

TEST(Lv2Bundle, PassesLv2Validate) {
    const CommandResult result =
        runCommand({"lv2_validate", SORVEL_LV2_BUNDLE "/manifest.ttl",
                    SORVEL_LV2_BUNDLE "/sorvel.ttl", SORVEL_LV2_BUNDLE "/presets.ttl"});
    // lv2_validate exits with 0 whatever it finds: read its verdict.
    EXPECT_NE(result.output.find("Found 0 errors"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("warning"), std::string::npos) << result.output;
}

struct HostCase {
    const char* description;
    int sampleRate;
    std::vector<std::pair<int32_t, float>> settings; // parameter index, value
};

const char* const kSymbols[] = {"high", "hmid", "lmid", "bass", "highf", "hmidf", "lmidf", "bassf"};

const HostCase kHostCases[] = {
    {"defaults_48k", 48000, {}},
    {"all_controls_44k",
     44100,
     {{0, 0.8f}, {1, 0.15f}, {2, 0.9f}, {3, 1.0f}, {4, 0.0f}, {5, 0.3f}, {6, 0.65f}, {7, 0.1f}}},
    {"long_holds_96k", 96000, {{4, 0.0f}, {5, 0.0f}, {6, 0.0f}, {7, 0.0f}}},
};

void PrintTo(const HostCase& c, std::ostream* out) {
    *out << c.description;
}

std::vector<float> expectedOutput(const std::vector<float>& input, const HostCase& c) {
    RenderPlan plan;
    plan.sampleRate = c.sampleRate;
    for (const auto& [index, value] : c.settings)
        plan.initial.value[index] = value;
    std::srand(1);
    return referenceSingle(input, plan, std::rand);
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    return text;
}

class Lv2HostTest : public ::testing::TestWithParam<HostCase> {
protected:
    void SetUp() override {
        const std::vector<double> signal = testSignal(4000, 7);
        input.assign(signal.begin(), signal.end());
        writeWav(directory + "/in.wav", input, 2, GetParam().sampleRate);
    }
    ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    std::vector<float> input;
};

TEST_P(Lv2HostTest, Lv2applyRendersTheEngineBitForBit) {
    const HostCase& c = GetParam();
    std::vector<std::string> command = {"lv2apply", "-i", directory + "/in.wav", "-o",
                                        directory + "/out.wav"};
    for (const auto& [index, value] : c.settings)
        command.insert(command.end(), {"-c", kSymbols[index], number(value)});
    command.push_back("urn:quellbrook:sorvel");
    const CommandResult result = runCommand(command, kLv2Environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(bitsEqual(cli::readAudioFloat(directory + "/out.wav").interleaved,
                          expectedOutput(input, c)));
}

TEST_P(Lv2HostTest, FfmpegLv2FilterRendersTheEngineBitForBit) {
    const HostCase& c = GetParam();
    // The URI's colons are escaped twice: once for the filter graph, once
    // for the filter's options.
    std::string filter = "lv2=p=urn\\\\:quellbrook\\\\:sorvel";
    for (size_t i = 0; i < c.settings.size(); ++i)
        filter += std::string(i == 0 ? ":c=" : "|") + kSymbols[c.settings[i].first] + "=" +
                  number(c.settings[i].second);
    const CommandResult result =
        runCommand({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", directory + "/in.wav",
                    "-af", filter, "-c:a", "pcm_f32le", directory + "/out.wav"},
                   kLv2Environment);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(bitsEqual(cli::readAudioFloat(directory + "/out.wav").interleaved,
                          expectedOutput(input, c)));
}

INSTANTIATE_TEST_SUITE_P(Cases, Lv2HostTest, ::testing::ValuesIn(kHostCases),
                         [](const auto& testInfo) {
                             return std::string(testInfo.param.description);
                         });

} // namespace
} // namespace sorvel::test
