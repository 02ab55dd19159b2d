// Plug-in binaries that break what a host relies on must give one clear line
// and a non-zero exit from `sorvel`, never a crash, and leave no output file.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tools/sorvel/files/audio_file.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

namespace sorvel::test {
namespace {

// Runs `sorvel` as a child process on faulty plug-in fixtures, bad control options and unusable
// output paths, and judges it by its printed text, exit code and output file. The fixture class
// prepares a stereo input and a text file posing as a library before each test, and tests of the
// one-channel plug-in write their own mono input. Refusals go through one shared checker. The last
// test is the counterpart: a plug-in with an unusual entry name that has to work.
const std::string kFixtures = VST_FIXTURE_DIR;

// One row of the fault table. The expected message is a fragment to find in the printed line, and
// it serves for both `render` and, where infoFails is set, `info`.
struct BadPlugin {
    const char* description;
    std::string path;
    std::vector<std::string> extraArguments;
    const char* expectedMessage;
    bool infoFails; // info needs only a valid record; channel checks are render's
};

// Expects exit code 1 exactly, so a different non-zero code fails too. A fatal failure in here
// returns only from this helper, and the calling test carries on with its next check.
void expectOneLineFailure(const CommandResult& result, const char* expected) {
    EXPECT_FALSE(result.crashed) << result.output;
    EXPECT_EQ(result.exitCode, 1) << result.output;
    const auto said = lines(result.output);
    // This has to be fatal, because the checks below index the first line and empty output would
    // have none.
    ASSERT_EQ(said.size(), 1u) << result.output;
    // A reverse search starting from position 0 can match only at the very start, so this is a
    // prefix test.
    EXPECT_EQ(said[0].rfind("sorvel: ", 0), 0u) << said[0];
    EXPECT_NE(said[0].find(expected), std::string::npos) << said[0];
}

class MisbehavingPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = scratch_.folder();
        stereoInput_ = directory_ + "/stereo.wav";
        // Samples are interleaved: 1200 values in 2 channels make 600 frames.
        writeWav(stereoInput_, std::vector<float>(2 * 600, 0.25f), 2, 48000);
        notAnObject_ = directory_ + "/text.so";
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a child process opens it.
        std::ofstream(notAnObject_) << "this is not a shared object\n";
    }

    ScratchFolder scratch_;
    std::string directory_, stereoInput_, notAnObject_;
};

TEST_F(MisbehavingPluginTest, EveryFaultIsOneLineAndNonZeroExit) {
    // The mono and the missing-precision plug-ins have valid records, so `info` must succeed on
    // them while `render` refuses. The last two rows load the same binary and differ only in the
    // precision asked for.
    const std::vector<BadPlugin> cases = {
        {"no entry point",
         kFixtures + "/no_entry.so",
         {},
         "exports neither VSTPluginMain nor main",
         true},
        {"null record", kFixtures + "/null_record.so", {}, "null record", true},
        {"wrong magic", kFixtures + "/wrong_magic.so", {}, "magic number is 0x50747356", true},
        {"dlopen failure", notAnObject_, {}, "cannot load", true},
        {"missing file", directory_ + "/absent.so", {}, "cannot load", true},
        {"mono plug-in, stereo file",
         kFixtures + "/mono_main_only.so",
         {},
         "has 1 inputs and 1 outputs, but",
         false},
        {"no single-precision entry",
         kFixtures + "/no_replacing.so",
         {},
         "does not process in single precision",
         false},
        {"no double-precision entry",
         kFixtures + "/no_replacing.so",
         {"--precision", "double"},
         "does not process in double precision",
         false},
    };
    for (const BadPlugin& plugin : cases) {
        SCOPED_TRACE(plugin.description);
        const std::string output = directory_ + "/out.wav";
        std::vector<std::string> render = {SORVEL_CLI, "render", stereoInput_,
                                           output,     "--vst",  plugin.path};
        render.insert(render.end(), plugin.extraArguments.begin(), plugin.extraArguments.end());
        expectOneLineFailure(runCommand(render), plugin.expectedMessage);
        // Every row uses the same output path, so a file left behind by one row would also fail
        // the rows after it.
        EXPECT_FALSE(fileExists(output));

        const CommandResult info = runCommand({SORVEL_CLI, "info", "--vst", plugin.path});
        if (plugin.infoFails)
            expectOneLineFailure(info, plugin.expectedMessage);
        else
            EXPECT_EQ(info.exitCode, 0) << info.output;
    }
}

TEST_F(MisbehavingPluginTest, UnknownControlNamesAreRefused) {
    // One channel matches the plug-in's single input and output, so the channel check passes and
    // the unknown name is what is left to refuse.
    const std::string monoInput = directory_ + "/mono.wav";
    writeWav(monoInput, std::vector<float>(600, 0.25f), 1, 48000);
    const std::string plugin = kFixtures + "/mono_main_only.so";
    const std::string output = directory_ + "/out.wav";
    for (const char* option : {"--set", "--set-at"}) {
        SCOPED_TRACE(option);
        // The timed form puts a frame before the name; frame 10 lies well inside the 600-frame
        // input, so its position gives no cause for refusal.
        const std::string value = std::string(option) == "--set" ? "Volume=0.5" : "10:Volume=0.5";
        expectOneLineFailure(
            runCommand({SORVEL_CLI, "render", monoInput, output, "--vst", plugin, option, value}),
            "has no parameter named 'Volume'");
        EXPECT_FALSE(fileExists(output));
    }
}

TEST_F(MisbehavingPluginTest, ChangesPastTheEndAreRefused) {
    const std::string monoInput = directory_ + "/mono.wav";
    writeWav(monoInput, std::vector<float>(600, 0.25f), 1, 48000);
    const std::string output = directory_ + "/out.wav";
    // The 600 frames are numbered 0 to 599, so 600 is the first position past the end. Gain is a
    // control this plug-in has, which leaves the position as the only fault.
    expectOneLineFailure(runCommand({SORVEL_CLI, "render", monoInput, output, "--vst",
                                     kFixtures + "/mono_main_only.so", "--set-at", "600:Gain=1"}),
                         "--set-at 600 lies past the end");
    EXPECT_FALSE(fileExists(output));
}

// OUT is checked before the first block: a missing folder or a read-only
// file is reported by a plug-in that would abort as soon as it processed.
TEST_F(MisbehavingPluginTest, UnusableOutputIsReportedBeforeRendering) {
    const std::string readOnly = directory_ + "/kept.wav";
    // The content is written before write permission is taken away, and it is read back at the end
    // of the test.
    std::ofstream(readOnly) << "kept";
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    const struct {
        std::string output;
        const char* message;
    } cases[] = {{directory_ + "/missing/out.wav", "cannot write"},
                 {readOnly, "is read-only"},
                 {directory_, "is a folder"}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.output);
        expectOneLineFailure(runCommand({SORVEL_CLI, "render", stereoInput_, tc.output, "--vst",
                                         kFixtures + "/aborts_in_process.so"}),
                             tc.message);
    }
    // Opening a file for output normally empties it, so unchanged text shows that the refused run
    // did not truncate it.
    std::ifstream kept(readOnly);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// The fixture exports its entry only as `main`: the fallback must find it,
// and a matching file then renders through it unchanged.
TEST_F(MisbehavingPluginTest, EntryExportedOnlyAsMainIsFound) {
    const std::string monoInput = directory_ + "/mono.wav";
    std::vector<float> samples(600);
    // The ramp climbs from -0.5 to about 0.498 with no value repeated, so a lost, doubled or
    // shifted block would show in the comparison.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i) / 600.0f - 0.5f;
    writeWav(monoInput, samples, 1, 48000);
    const std::string output = directory_ + "/out.wav";
    // Blocks of 77 do not divide 600: seven full blocks cover 539 frames and a short one of 61 is
    // left, so the partial last block is tested too.
    const CommandResult result =
        runCommand({SORVEL_CLI, "render", monoInput, output, "--vst",
                    kFixtures + "/mono_main_only.so", "--set", "Gain=1", "--block", "77"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(cli::readAudioFloat(output).interleaved, samples);
    const CommandResult info =
        runCommand({SORVEL_CLI, "info", "--vst", kFixtures + "/mono_main_only.so"});
    EXPECT_NE(info.output.find("unique id:    fixt"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("inputs:       1"), std::string::npos) << info.output;
}

} // namespace
} // namespace sorvel::test
