// Batches: every file rendered as it would be alone, a bad file reported and
// skipped without harm to the others, and nothing left behind by a signal.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <thread>

namespace sorvel::test {
namespace {

const std::string kGolden = SORVEL_TEST_DATA "/golden/";

void copyFile(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream(to, std::ios::binary) << in.rdbuf();
}

TEST(Batch, OneBadFileAmongGoodOnesSpoilsNothing) {
    ScratchFolder scratch;
    const std::string in = scratch.path("in"), out = scratch.path("out"),
                      alone = scratch.path("alone");
    for (const std::string& folder : {in, out, alone})
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::vector<std::string> good = {"stereo44k.wav", "mono22k.wav", "three48k.wav",
                                           "stereo96k64.wav"};
    for (const std::string& name : good)
        copyFile(kGolden + name, in + "/" + name);
    // Bad in two ways that do not depend on permissions (tests may run as root):
    // a header that is not audio, and a folder where a file should be.
    std::ofstream(in + "/bad-header.wav") << "RIFF\x10\0\0\0WAVEjunkjunkjunk";
    ASSERT_EQ(mkdir((in + "/folder.wav").c_str(), 0755), 0);

    std::vector<std::string> arguments = {"render"};
    for (const std::string& name : {good[0], std::string("bad-header.wav"), good[1],
                                    std::string("folder.wav"), good[2], good[3]})
        arguments.push_back(in + "/" + name);
    for (const char* option :
         {"--out-dir", out.c_str(), "--jobs", "3", "--set", "Bass=0.8", "--srand", "11"})
        arguments.push_back(option);
    const CommandResult batch = runSorvel(arguments);
    EXPECT_EQ(batch.exitCode, 1) << batch.output;
    const std::vector<std::string> said = lines(batch.output);
    EXPECT_EQ(said.size(), 7u) << batch.output; // a line per file and the summary
    EXPECT_NE(batch.output.find("failed  " + in + "/bad-header.wav: cannot read"),
              std::string::npos)
        << batch.output;
    EXPECT_NE(batch.output.find("failed  " + in + "/folder.wav"), std::string::npos);
    EXPECT_NE(batch.output.find("2 of 6 files failed"), std::string::npos);

    // Each good file is exactly what rendering it alone gives, and only they
    // are in the output folder: no temporary or partial file.
    struct stat info {};
    for (const std::string& name : good) {
        SCOPED_TRACE(name);
        EXPECT_NE(batch.output.find("ok      " + in + "/" + name), std::string::npos);
        const CommandResult single = runSorvel(
            {"render", in + "/" + name, alone + "/" + name, "--set", "Bass=0.8", "--srand", "11"});
        ASSERT_EQ(single.exitCode, 0) << single.output;
        const CommandResult same = runSorvel({"diff", out + "/" + name, alone + "/" + name});
        EXPECT_EQ(same.exitCode, 0) << same.output;
    }
    const CommandResult listing = runCommand({"ls", "-A", out});
    EXPECT_EQ(lines(listing.output).size(), good.size()) << listing.output;
    EXPECT_NE(stat((out + "/bad-header.wav").c_str(), &info), 0);
}

TEST(Batch, RefusesBeforeRendering) {
    ScratchFolder scratch;
    const std::string a = kGolden + "stereo44k.wav";
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"render", a, a, "--out-dir", scratch.folder()}, "would both write"},
        {{"render", a, "--out-dir", a}, "not a folder"},
        {{"render", a, a, "--out-dir", scratch.path("none")}, "would both write"},
        {{"render", a, "--out-dir", scratch.folder(), "--jobs", "0"}, "--jobs"},
        {{"render", a, scratch.path("x.wav"), "--jobs", "2"}, "--out-dir"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(tc.message), std::string::npos) << result.output;
        EXPECT_TRUE(scratch.entries().empty());
    }
}

TEST(Batch, MakesAMissingOutputFolder) {
    ScratchFolder scratch;
    const std::string out = scratch.path("new/eq");
    const CommandResult batch = runSorvel({"render", kGolden + "stereo44k.wav", "--out-dir", out});
    EXPECT_EQ(batch.exitCode, 0) << batch.output;
    struct stat info {};
    EXPECT_EQ(stat((out + "/stereo44k.wav").c_str(), &info), 0);
}

// An interrupt while several files are being written removes every one of
// their temporary files.
// On a terminal a batch shows one progress line that counts frames, so it
// moves while a file renders; each file's line starts at the first column,
// with the progress erased before it rather than run into it.
TEST(Batch, ProgressCountsFramesAndKeepsClearOfTheFileLines) {
    ScratchFolder scratch;
    const std::string out = scratch.path("out");
    const std::vector<std::string> inputs = {scratch.path("a.wav"), scratch.path("b.wav")};
    for (const std::string& input : inputs) {
        SF_INFO info{0, 44100, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 0, 0};
        SNDFILE* file = sf_open(input.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        const std::vector<float> threeSeconds(2 * 3 * 44100, 0.25f);
        EXPECT_EQ(sf_writef_float(file, threeSeconds.data(), 3 * 44100), 3 * 44100);
        sf_close(file);
    }
    // `script` gives the tool a terminal and records what it shows.
    std::string command = std::string("'") + SORVEL_TOOL + "' render";
    for (const std::string& input : inputs)
        command += " '" + input + "'";
    command += " --out-dir '" + out + "' --jobs 1";
    const CommandResult shown = runCommand({"script", "-qec", command, "/dev/null"});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    const size_t firstFile = shown.output.find("ok      ");
    ASSERT_NE(firstFile, std::string::npos) << shown.output;
    // Before the first of two equal files is done, the line has been part way.
    EXPECT_NE(shown.output.substr(0, firstFile).find("batch:  2"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("batch: 100%"), std::string::npos) << shown.output;
    for (size_t at = firstFile; at != std::string::npos;
         at = shown.output.find("ok      ", at + 1)) {
        SCOPED_TRACE(at);
        ASSERT_GT(at, 0u);
        const char before = shown.output[at - 1];
        EXPECT_TRUE(before == '\n' || before == '\r') << shown.output;
        if (before == '\r') {
            // "\r", spaces over the progress, "\r": nothing of it is left.
            const size_t erasing = shown.output.rfind('\r', at - 2);
            ASSERT_NE(erasing, std::string::npos);
            EXPECT_EQ(shown.output.find_first_not_of(' ', erasing + 1), at - 1) << shown.output;
        }
    }
}

TEST(Batch, InterruptLeavesNoTemporaryFiles) {
    ScratchFolder scratch;
    const std::string in = scratch.path("long.wav"), out = scratch.path("out");
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    {
        SF_INFO info{};
        info.channels = 2;
        info.samplerate = 44100;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(in.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        std::vector<float> second(2 * 44100);
        for (size_t i = 0; i < second.size(); ++i)
            second[i] = float(std::sin(double(i) * 0.01)) * 0.5f;
        for (int s = 0; s < 40; ++s)
            sf_writef_float(file, second.data(), 44100);
        sf_close(file);
    }
    std::vector<std::string> inputs;
    for (int i = 0; i < 4; ++i) {
        const std::string link = scratch.path("in" + std::to_string(i) + ".wav");
        ASSERT_EQ(symlink(in.c_str(), link.c_str()), 0);
        inputs.push_back(link);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<const char*> argv = {SORVEL_TOOL, "render"};
        for (const std::string& input : inputs)
            argv.push_back(input.c_str());
        for (const char* option : {"--out-dir", out.c_str(), "--jobs", "4", "--block", "16"})
            argv.push_back(option);
        argv.push_back(nullptr);
        execv(SORVEL_TOOL, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    // Interrupt only once several outputs are being written at the same time.
    const auto temporaries = [&out] {
        size_t count = 0;
        if (DIR* folder = opendir(out.c_str())) {
            while (const dirent* entry = readdir(folder))
                count += std::string(entry->d_name).rfind(".sorvel-", 0) == 0;
            closedir(folder);
        }
        return count;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporaries() < 2 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    const size_t pending = temporaries();
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GE(pending, 2u) << "the batch never wrote two files at once";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
    EXPECT_EQ(temporaries(), 0u) << "temporary files left behind";
}

} // namespace
} // namespace sorvel::test
