// Where the output goes: files are replaced only when complete and keep their
// permissions, links lead to their target, pipes and devices are written in
// place, read-only files need --force, and no temporary file outlives a
// signal. Inputs shorter than their header and blocks longer than the file
// are handled too.
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using sorvel::test::CommandResult;
using sorvel::test::runCommand;
using sorvel::test::runSorvel;
using sorvel::test::ScratchFolder;

const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<float> samplesOf(const std::string& path) {
    return sorvel::cli::readAudioFloat(path).interleaved;
}

bool leavesNoTemporary(const ScratchFolder& scratch) {
    for (const std::string& name : scratch.entries())
        if (name.rfind(".sorvel-", 0) == 0)
            return false;
    return true;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode;
}

void writeFrames(const std::string& path, int channels, int64_t frames, int format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = 48000;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> block(size_t(channels) * 4096);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = float(int(i % 200) - 100) / 200.0f;
    for (int64_t done = 0; done < frames; done += 4096)
        sf_writef_float(file, block.data(), std::min<int64_t>(4096, frames - done));
    sf_close(file);
}

TEST(OutputHandling, LinksLeadToTheirTargetAndModesAreKept) {
    ScratchFolder scratch;
    const std::string expected = scratch.path("expected.wav");
    ASSERT_EQ(runSorvel({"render", kStereo, expected, "--srand", "5"}).exitCode, 0);

    const std::string target = scratch.path("target.wav"), link = scratch.path("link.wav");
    std::ofstream(target) << "old";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_EQ(symlink("target.wav", link.c_str()), 0);
    const CommandResult result = runSorvel({"render", kStereo, link, "--srand", "5"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(S_ISLNK(modeOf(link))) << "the link was replaced";
    EXPECT_EQ(modeOf(target) & 07777, 0640u);
    // Samples, not bytes: a float WAV's PEAK chunk records the second it was written.
    EXPECT_EQ(samplesOf(target), samplesOf(expected));

    // A link to a name that does not exist yet creates that file.
    const std::string dangling = scratch.path("dangling.wav");
    ASSERT_EQ(symlink("created.wav", dangling.c_str()), 0);
    ASSERT_EQ(runSorvel({"render", kStereo, dangling, "--srand", "5"}).exitCode, 0);
    EXPECT_TRUE(S_ISLNK(modeOf(dangling)));
    EXPECT_EQ(samplesOf(scratch.path("created.wav")), samplesOf(expected));
    EXPECT_TRUE(leavesNoTemporary(scratch));
}

TEST(OutputHandling, ReadOnlyOutputNeedsForceAndStaysReadOnly) {
    ScratchFolder scratch;
    const std::string out = scratch.path("out.wav");
    std::ofstream(out) << "precious";
    ASSERT_EQ(chmod(out.c_str(), 0444), 0);
    const CommandResult refused = runSorvel({"render", kStereo, out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("is read-only; --force replaces it"), std::string::npos)
        << refused.output;
    EXPECT_EQ(contentOf(out), "precious");

    const CommandResult forced = runSorvel({"render", kStereo, out, "--force"});
    ASSERT_EQ(forced.exitCode, 0) << forced.output;
    EXPECT_EQ(samplesOf(out).size(), samplesOf(kStereo).size());
    EXPECT_EQ(modeOf(out) & 07777, 0444u);
    EXPECT_TRUE(leavesNoTemporary(scratch));
}

// A FIFO is written in place: .au streams to a reader; WAV, whose header is
// finished last, is refused at once, without waiting for a reader.
TEST(OutputHandling, FifosAreWrittenInPlaceWhereTheContainerStreams) {
    ScratchFolder scratch;
    const std::string regular = scratch.path("regular.au");
    ASSERT_EQ(runSorvel({"render", kStereo, regular, "--srand", "3"}).exitCode, 0);

    const std::string fifo = scratch.path("fifo.au");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = contentOf(fifo); });
    const CommandResult result = runSorvel({"render", kStereo, fifo, "--srand", "3"});
    reader.join();
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(S_ISFIFO(modeOf(fifo)));
    const std::string streamed = scratch.path("streamed.au");
    std::ofstream(streamed, std::ios::binary) << received;
    EXPECT_EQ(samplesOf(streamed), samplesOf(regular));

    const std::string wavFifo = scratch.path("fifo.wav");
    ASSERT_EQ(mkfifo(wavFifo.c_str(), 0600), 0);
    const CommandResult refused = runSorvel({"render", kStereo, wavFifo});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("only .au output streams"), std::string::npos) << refused.output;
    EXPECT_TRUE(S_ISFIFO(modeOf(wavFifo)));
    EXPECT_TRUE(leavesNoTemporary(scratch));
}

// A device node of our own (the null device's numbers) in the scratch folder:
// written in place, never replaced by a regular file. Needs root.
TEST(OutputHandling, DevicesAreWrittenInPlace) {
    ScratchFolder scratch;
    const std::string device = scratch.path("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    const int probe = open(device.c_str(), O_WRONLY);
    if (probe < 0)
        GTEST_SKIP() << "device nodes do not open here (nodev)";
    close(probe);
    const CommandResult result = runSorvel({"render", kStereo, device});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(S_ISCHR(modeOf(device))) << "the device was replaced";
    EXPECT_TRUE(leavesNoTemporary(scratch));
}

TEST(OutputHandling, NamesOfAnyAllowedLengthWork) {
    ScratchFolder scratch;
    for (const size_t length : {size_t(249), size_t(255)}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".wav";
        const CommandResult result = runSorvel({"render", kStereo, scratch.path(name)});
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_EQ(access(scratch.path(name).c_str(), F_OK), 0);
    }
    EXPECT_TRUE(leavesNoTemporary(scratch));
}

pid_t startSorvel(const std::vector<std::string>& arguments) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would dump one
        // As from a shell: a signal this test runner ignores (SIGPIPE, often) is not
        // ignored by a user's sorvel; one that is stays ignored there too.
        for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            signal(signalNumber, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(SORVEL_TOOL));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(SORVEL_TOOL, argv.data());
        _exit(127);
    }
    return child;
}

// Every signal that ends the process by default removes the temporary file.
TEST(OutputHandling, EndingSignalsLeaveNoTemporaryFile) {
    ScratchFolder scratch;
    const std::string input = scratch.path("long.wav");
    writeFrames(input, 2, 1 << 20, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
        SCOPED_TRACE(strsignal(signalNumber));
        const pid_t child = startSorvel({"render", input, scratch.path("out.wav"), "--block", "1"});
        ASSERT_GT(child, 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (leavesNoTemporary(scratch) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(leavesNoTemporary(scratch)) << "the render did not start";
        kill(child, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_TRUE(leavesNoTemporary(scratch));
        EXPECT_EQ(access(scratch.path("out.wav").c_str(), F_OK), -1);
    }
}

// WAV keeps 32-bit sizes: data beyond them goes into RF64, never into a WAV
// whose header lies; AIFF and AU cannot hold it and are refused up front.
TEST(OutputHandling, ContainerForLargeOutputs) {
    using sorvel::cli::containerFormat;
    const uint64_t small = 105u << 20, fits = 0xFFFFFFFFull - 4096, large = 4400000000ull;
    EXPECT_EQ(containerFormat("out.wav", small), SF_FORMAT_WAV);
    EXPECT_EQ(containerFormat("out.wav", fits), SF_FORMAT_WAV);
    EXPECT_EQ(containerFormat("out.wav", fits + 1), SF_FORMAT_RF64);
    EXPECT_EQ(containerFormat("out.WAV", large), SF_FORMAT_RF64);
    EXPECT_EQ(containerFormat("out", large), SF_FORMAT_RF64); // names without an extension are WAV
    EXPECT_EQ(containerFormat("out.w64", large), SF_FORMAT_W64);
    EXPECT_EQ(containerFormat("out.caf", large), SF_FORMAT_CAF);
    EXPECT_EQ(containerFormat("out.rf64", small), SF_FORMAT_RF64);
    EXPECT_EQ(containerFormat("out.aiff", fits), SF_FORMAT_AIFF);
    EXPECT_THROW(containerFormat("out.aiff", large), sorvel::cli::CommandError);
    EXPECT_THROW(containerFormat("out.au", large), sorvel::cli::CommandError);
}

// A WAV whose header declares 48000 frames but that holds 2500 renders those
// 2500 with a warning that says so.
TEST(OutputHandling, InputShorterThanItsHeaderIsReported) {
    ScratchFolder scratch;
    const std::string whole = scratch.path("whole.wav"), cut = scratch.path("cut.wav");
    writeFrames(whole, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::string bytes = contentOf(whole);
    const size_t data = bytes.find("data") + 8;
    bytes.resize(data + 2 * 2500);
    std::ofstream(cut, std::ios::binary) << bytes;
    for (const char* backend : {"--engine", "--au"}) {
        SCOPED_TRACE(backend);
        std::vector<std::string> arguments = {"render", cut, scratch.path("out.wav"), backend};
        if (std::string(backend) == "--engine")
            arguments.push_back("mono");
        const CommandResult result = runSorvel(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("'" + cut +
                                     "' is cut short: its header declares 48000 "
                                     "frames, the file holds 2500; rendering those 2500"),
                  std::string::npos)
            << result.output;
        EXPECT_EQ(samplesOf(scratch.path("out.wav")).size(), 2500u);
    }
    const CommandResult intact = runSorvel({"render", whole, scratch.path("out.wav")});
    EXPECT_EQ(intact.output, "");
}

// Buffers follow the frames there are, not the block size asked for: 200
// frames of 1024 channels with blocks of 2^20 used to ask for 16 GB.
TEST(OutputHandling, BlockLongerThanTheFileAllocatesOnlyWhatIsNeeded) {
    ScratchFolder scratch;
    const std::string input = scratch.path("wide.wav");
    writeFrames(input, 1024, 200, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const std::string limit = ""; // the sanitizers reserve far more address space themselves
#else
    const std::string limit = "ulimit -v 2000000;";
#endif
    for (const char* backend : {"--au", "--engine"}) {
        SCOPED_TRACE(backend);
        std::vector<std::string> arguments = {
            SORVEL_TOOL, "render", input, scratch.path("out.wav"), "--block", "1048576", backend};
        if (std::string(backend) == "--engine")
            arguments.push_back("mono");
        const CommandResult result = runCommand(arguments, limit);
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

// What a header says about the length, against what the file holds: a
// recorder that stopped before finishing its header leaves the data chunk
// declaring 0 bytes; a copy cut inside a frame holds part of one; a writer to
// a pipe leaves 0xFFFFFFFF, "unknown", and its file is whole. Each renders
// every frame it holds, with a warning only where frames are missing or
// undeclared, and counts the declared frames as the header does, from a file
// or from a pipe alike.
TEST(OutputHandling, HeadersThatMiscountTheFramesAreReadAsTheFileHolds) {
    ScratchFolder scratch;
    const std::string whole = scratch.path("whole.wav");
    writeFrames(whole, 2, 10000, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string bytes = contentOf(whole);
    const size_t dataSize = bytes.find("data") + 4;
    const auto withSizes = [&](uint32_t riff, uint32_t data, size_t keep) {
        std::string edited = bytes.substr(0, keep);
        for (int i = 0; i < 4; ++i) {
            edited[4 + size_t(i)] = char((riff >> (8 * i)) & 0xFF);
            edited[dataSize + size_t(i)] = char((data >> (8 * i)) & 0xFF);
        }
        return edited;
    };
    const uint32_t riffSize = uint32_t(bytes.size() - 8), dataBytes = 40000;
    struct Case {
        const char* name;
        std::string content;
        int64_t frames;
        const char* warning; // null: none
    };
    const Case cases[] = {
        {"unfinished.wav", withSizes(uint32_t(dataSize - 4), 0, bytes.size()), 10000,
         "' has an unfinished header: its data chunk declares 0 frames, the file holds 10000; "
         "rendering those 10000"},
        {"cut-inside-a-frame.wav", withSizes(riffSize, dataBytes, dataSize + 4 + 4 * 2500 + 3),
         2500,
         "' is cut short: its header declares 10000 frames, the file holds 2500; rendering "
         "those 2500"},
        {"piped.wav", withSizes(0xFFFFFFFFu, 0xFFFFFFFFu, bytes.size()), 10000, nullptr},
        {"empty.wav", withSizes(uint32_t(dataSize - 4), 0, dataSize + 4), 0, nullptr},
    };
    const std::string expected = scratch.path("expected.wav");
    ASSERT_EQ(runSorvel({"render", whole, expected, "--srand", "2"}).exitCode, 0);
    // Each also through a pipe, as `ffmpeg ... -f wav - | sorvel render - ...` hands it over.
    for (const Case& c : cases)
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (piped ? " through a pipe" : ""));
            const std::string input = scratch.path(c.name), out = scratch.path("out.wav");
            std::ofstream(input, std::ios::binary) << c.content;
            const std::string named = piped ? "-" : input;
            const CommandResult result =
                piped ? runCommand({"sh", "-c", "cat \"$0\" | \"$1\" render - \"$2\" --srand 2",
                                    input, SORVEL_TOOL, out})
                      : runSorvel({"render", input, out, "--srand", "2"});
            EXPECT_EQ(result.exitCode, 0) << result.output;
            if (c.warning != nullptr)
                EXPECT_NE(result.output.find("sorvel: warning: '" + named + c.warning),
                          std::string::npos)
                    << result.output;
            else
                EXPECT_EQ(result.output, "");
            const std::vector<float> rendered = samplesOf(out), all = samplesOf(expected);
            ASSERT_EQ(rendered.size(), size_t(2 * c.frames));
            EXPECT_TRUE(std::equal(rendered.begin(), rendered.end(), all.begin()));
        }
}

} // namespace
