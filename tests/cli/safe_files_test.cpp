// What a hostile but fair user tries: every file the tool writes follows the
// rules a render's output does, absurd settings are refused instead of
// rendering NaN, diff's statuses say what happened, and odd texts and inputs
// get a plain message.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/files/audio_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

namespace sorvel::test {
namespace {

const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";

// Returns the file's bytes, or an empty string if it cannot be opened. On a FIFO the open waits
// for a writer, and the read ends when the last writer closes.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// lstat describes a link itself and not its target, which lets the tests see whether a link was
// replaced. If the call fails the mode stays 0, which matches no file type.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode;
}

bool says(const CommandResult& result, const std::string& text) {
    return result.output.find(text) != std::string::npos;
}

// Looks for names that begin with ".sorvel-" and does not count entries, so a test may keep any
// number of its own files in the folder.
bool leavesNoTemporary(const ScratchFolder& scratch) {
    for (const std::string& name : scratch.entries())
        if (name.rfind(".sorvel-", 0) == 0)
            return false;
    return true;
}

// Takes left and right samples in turn, so the frame count is half the vector's size. The ASSERT
// needs a void function and returns only from this helper: the calling test goes on, though it is
// marked as failed.
void writeStereo(const std::string& path, const std::vector<float>& interleaved) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 48000;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    sf_writef_float(file, interleaved.data(), sf_count_t(interleaved.size() / 2));
    sf_close(file);
}

// preset save and response's tables and pictures: links lead to their
// target, FIFOs are written in place, read-only files need --force and keep
// their mode.
TEST(SafeFiles, EveryWrittenFileFollowsTheOutputRules) {
    // The folder is shared by all the writers, so each round has to unlink the link, the FIFO and
    // the read-only file of the round before; symlink and mkfifo fail on a name that exists.
    ScratchFolder scratch;
    const std::vector<std::vector<std::string>> writers = {
        {"preset", "save", "@", "--set", "Bass=0.3"},
        {"response", "--points", "4", "--csv", "@"},
        {"response", "--points", "4", "--svg", "@"},
    };
    for (std::vector<std::string> arguments : writers) {
        SCOPED_TRACE(arguments[0] + " " + arguments[3]);
        // Each "@" in a writer's arguments stands for the output path, so the same command can be
        // aimed in turn at a link, a FIFO and a read-only file.
        const auto at = [&](const std::string& path) {
            std::vector<std::string> filled = arguments;
            for (std::string& word : filled)
                if (word == "@")
                    word = path;
            return filled;
        };
        const std::string target = scratch.path("target"), link = scratch.path("link");
        std::ofstream(target) << "old";
        // 0640 differs from both the 0600 of a mkstemp file and the 0644 that a usual umask gives,
        // so a replacement that forgot to copy the mode would show.
        ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        unlink(link.c_str());
        // The link text is relative, so it must be resolved against the link's own folder and not
        // against the directory the tool runs in.
        ASSERT_EQ(symlink("target", link.c_str()), 0);
        const CommandResult viaLink = runSorvel(at(link));
        ASSERT_EQ(viaLink.exitCode, 0) << viaLink.output;
        EXPECT_TRUE(S_ISLNK(modeOf(link))) << "the link was replaced";
        EXPECT_EQ(modeOf(target) & 07777, 0640u);
        EXPECT_NE(contentOf(target), "old");

        const std::string fifo = scratch.path("fifo");
        unlink(fifo.c_str());
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        // Opening a FIFO for writing waits until a reader has it open, so the reader runs in its
        // own thread and is started before the tool.
        std::thread reader([&] { received = contentOf(fifo); });
        const CommandResult viaFifo = runSorvel(at(fifo));
        // The join must come before received is used, because the thread writes to that string
        // until the tool closes its end.
        reader.join();
        EXPECT_EQ(viaFifo.exitCode, 0) << viaFifo.output;
        EXPECT_TRUE(S_ISFIFO(modeOf(fifo))) << "the FIFO was replaced";
        // Two separate runs must give the same bytes. A time stamp or the output path in the
        // written file would break this comparison.
        EXPECT_EQ(received, contentOf(target));

        const std::string readOnly = scratch.path("read-only");
        // Removing a file needs write permission on the folder, not on the file, so this works
        // although the last round left it at 0444. Without it the stream below could not be relied
        // on to open the file.
        unlink(readOnly.c_str());
        std::ofstream(readOnly) << "precious";
        ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
        // The file's mode alone does not prevent a replacement by rename, which needs only a
        // writable folder, so the refusal has to come from a check of the mode.
        const CommandResult refused = runSorvel(at(readOnly));
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_TRUE(says(refused, "is read-only; --force replaces it")) << refused.output;
        EXPECT_EQ(contentOf(readOnly), "precious");
        std::vector<std::string> forced = at(readOnly);
        forced.push_back("--force");
        const CommandResult replaced = runSorvel(forced);
        EXPECT_EQ(replaced.exitCode, 0) << replaced.output;
        EXPECT_EQ(contentOf(readOnly), contentOf(target));
        // The mode of the replaced file must carry over, so a forced write leaves the file as
        // read-only as it was.
        EXPECT_EQ(modeOf(readOnly) & 07777, 0444u);
        EXPECT_TRUE(leavesNoTemporary(scratch));
    }
}

// Finite values whose filters overflow are refused by name, wherever they
// come from; a plug-in with 0..1 parameters is not sent values outside.
TEST(SafeFiles, SettingsThatCannotRenderAreRefused) {
    ScratchFolder scratch;
    const std::string out = scratch.path("out.wav");
    const std::string automation = scratch.path("automation.json");
    // The change takes effect at frame 10, not at the start, so checking only the initial settings
    // would miss it.
    std::ofstream(automation) << R"({"sorvel_automation": 1, "changes": [)"
                              << R"({"frame": 10, "control": "LMid", "value": 1e25}]})";
    const std::string preset = scratch.path("preset.json");
    std::ofstream(preset) << R"({"sorvel_preset": 1, "controls": {"HMid": 3e12}})";
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // The bad values come through --set, --set-at, an automation file, a preset and a second
    // --compare, and each message must name the control and the value. The limits depend on the
    // engine: Bass=5 is refused for the VST3 plug-in, while the last render of this test accepts
    // Bass=1.5 in the built-in engine.
    const std::vector<Case> cases = {
        {{"render", kStereo, out, "--set", "High=1e30"}, "High=1e+30 is outside"},
        {{"render", kStereo, out, "--engine", "stereo64", "--set-at", "100:Bass=1e20"},
         "Bass=1e+20 is outside"},
        {{"render", kStereo, out, "--automation", automation}, "LMid=1e+25 is outside"},
        {{"render", kStereo, out, "--preset", preset}, "HMid=3e+12 is outside"},
        {{"response", "--set", "High=1e30"}, "High=1e+30 is outside"},
        {{"response", "--compare", "Bass=0.2", "--compare", "Bass=1e30"}, "Bass=1e+30 is outside"},
        {{"render", kStereo, out, "--vst3", SORVEL_VST3_BUNDLE, "--set", "Bass=5"},
         "Bass=5 is outside"},
        {{"render", kStereo, out, "--clap", SORVEL_CLAP_FILE, "--set-at", "5:High=-0.5"},
         "High=-0.5 is outside"},
        {{"render", kStereo, out, "--au", "--set", "High=1e30"}, "High=1e+30 is outside"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.arguments[tc.arguments.size() - 1]);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_TRUE(says(result, tc.says)) << result.output;
        EXPECT_EQ(access(out.c_str(), F_OK), -1);
    }
    // VST 2.4's setParameter takes any value; a render that still gives NaN
    // says so, fails, and writes nothing.
    const CommandResult hosted =
        runSorvel({"render", kStereo, out, "--vst", SORVEL_VST_SO, "--set", "High=1e30"});
    EXPECT_EQ(hosted.exitCode, 1) << hosted.output;
    EXPECT_TRUE(says(hosted, "not finite")) << hosted.output;
    EXPECT_EQ(access(out.c_str(), F_OK), -1);
    // Out of the nominal range but computable: rendered as before.
    EXPECT_EQ(runSorvel({"render", kStereo, out, "--set", "Bass=1.5"}).exitCode, 0);
}

TEST(SafeFiles, AutomationFramesPastTheLargestAreRefused) {
    ScratchFolder scratch;
    const std::string automation = scratch.path("automation.json");
    // 9223372036854775808 is 2^63, one more than the largest signed 64-bit number. It still fits
    // an unsigned one, so a plain conversion could turn it into a negative frame instead of
    // failing.
    std::ofstream(automation)
        << R"({"sorvel_automation": 1, "changes": [)"
        << R"({"frame": 9223372036854775808, "control": "Bass", "value": 1}]})";
    const CommandResult result =
        runSorvel({"render", kStereo, scratch.path("out.wav"), "--automation", automation});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // The message has to give both the file and the place inside it, here the first entry of
    // "changes".
    EXPECT_TRUE(says(result, automation + "': \"changes\"[0].\"frame\": out of range"))
        << result.output;
}

// 0 identical or within tolerance, 1 different (also in channel count), 2
// unreadable, 3 usage; a NaN difference is never a null.
TEST(SafeFiles, DiffStatusesAndNonFiniteDifferences) {
    ScratchFolder scratch;
    const std::string a = scratch.path("a.wav"), nan = scratch.path("nan.wav");
    std::vector<float> samples(200, 0.25f);
    writeStereo(a, samples);
    // Samples alternate left and right, so index 51 is the right channel of frame 25. The other
    // 199 samples stay equal, which leaves this NaN as the only difference.
    samples[51] = std::numeric_limits<float>::quiet_NaN();
    writeStereo(nan, samples);
    const std::string mono = scratch.path("mono.wav");
    {
        SF_INFO info{};
        info.channels = 1;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* file = sf_open(mono.c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        // Ten frames against a hundred: the lengths differ as well, but the channel count is what
        // diff must report.
        sf_writef_float(file, samples.data(), 10);
        sf_close(file);
    }
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string says;
    };
    // An infinite tolerance is the hard case for NaN. Both NaN > inf and NaN <= inf are false, so
    // a check that only asks whether the difference exceeds the tolerance would call the files
    // equal.
    const std::vector<Case> cases = {
        {{"diff", a, nan}, 1, "rms difference:    not finite"},
        {{"diff", a, nan, "--tolerance", "inf"}, 1, "peak difference:   not finite"},
        {{"diff", a, mono}, 1, "channel counts differ: 2 and 1"},
        {{"diff", a, scratch.path("missing.wav")}, 2, "cannot read"},
        {{"diff", a}, 3, "diff needs two audio files"},
        {{"diff", a, a, "--tolerance", "x"}, 3, "bad value for --tolerance"},
        {{"diff", a, a, "--unknown"}, 3, "unknown option --unknown"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.says);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, tc.exitCode) << result.output;
        EXPECT_TRUE(says(result, tc.says)) << result.output;
        // The logarithm of a zero difference is -inf, so that text would mean the NaN had been
        // skipped and the rest reported as a perfect match.
        EXPECT_FALSE(says(result, "-inf")) << result.output;
    }
}

// A wrong output or name late on the command line is found before any
// measuring, and nothing is left behind.
TEST(SafeFiles, ResponseChecksEverythingBeforeMeasuring) {
    ScratchFolder scratch;
    const std::string csv = scratch.path("first.csv");
    // In both lists the CSV path is good and comes first, while the mistake comes last. A tool
    // that handled its options one by one would already have written first.csv.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"response", "--csv", csv, "--png", scratch.path("no/x.png")},
          std::vector<std::string>{"response", "--csv", csv, "--compare", "Bass=0.5", "--compare",
                                   "Nope=1"}}) {
        SCOPED_TRACE(arguments.back());
        const CommandResult result = runSorvel(arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_EQ(access(csv.c_str(), F_OK), -1) << "measured and wrote before refusing";
        EXPECT_TRUE(leavesNoTemporary(scratch));
    }
}

// The WAV header grows by 8 bytes a channel (its PEAK chunk): 1024 channels
// of data just under 4 GiB no longer fit a plain WAV.
TEST(SafeFiles, Rf64IsChosenFromTheWholeFileSize) {
    using sorvel::cli::containerFormat;
    // Leaves 4096 bytes below the 32-bit limit for the header. Two channels need 16 bytes of peak
    // data and fit; 1024 need 8192 and do not. With 505 channels they take 4040, leaving 56, so
    // the limit is passed only if the rest of the header is counted too.
    const uint64_t justUnder = 0xFFFFFFFFull - 4096;
    EXPECT_EQ(containerFormat("out.wav", justUnder, 2), SF_FORMAT_WAV);
    EXPECT_EQ(containerFormat("out.wav", justUnder, 505), SF_FORMAT_RF64);
    EXPECT_EQ(containerFormat("out.wav", justUnder, 1024), SF_FORMAT_RF64);
}

TEST(SafeFiles, TextsAndOddInputsGetPlainMessages) {
    ScratchFolder scratch;
    // A host's program name in Latin-1, 28 bytes long with no terminating zero.
    const std::string latin = "Br\xe9sil " + std::string(21, 'x');
    const std::string fxp = scratch.path("latin.fxp");
    ASSERT_EQ(runSorvel({"preset", "save", fxp, "--name", latin}).exitCode, 0);
    const CommandResult shown = runSorvel({"preset", "show", fxp});
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    // The byte E9 followed by "s" is not valid UTF-8, so it is shown as the replacement character
    // U+FFFD, whose UTF-8 bytes are EF BF BD.
    EXPECT_TRUE(says(shown, "Br\xef\xbf\xbdsil")) << shown.output;
    const CommandResult again =
        runSorvel({"preset", "save", scratch.path("again.fxp"), "--preset", fxp});
    EXPECT_EQ(again.exitCode, 0) << again.output;
    // The replacement is for display only: loading and saving again must keep the original name
    // byte, or the files would differ.
    EXPECT_EQ(contentOf(scratch.path("again.fxp")), contentOf(fxp));
    // JSON text has to be UTF-8, so the same name that an .fxp file can hold is refused here and
    // not silently altered.
    const CommandResult json =
        runSorvel({"preset", "save", scratch.path("x.json"), "--name", latin});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_TRUE(says(json, "not UTF-8")) << json.output;

    std::ofstream(scratch.path("cut.fxp")) << "Cc";
    // The length is passed because the text begins with a zero byte, at which a plain literal
    // would end. The WAV below gives 48 for the same reason: 44 bytes of header and 4 of data, one
    // frame of two 16-bit samples.
    std::ofstream(scratch.path("binary.fxp")) << std::string("\x00\x01", 2);
    // A WAV header whose sample rate is 0, over one silent frame.
    std::ofstream(scratch.path("rate0.wav"))
        << std::string("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\0\0\0\0"
                       "\0\0\0\0\x04\0\x10\0data\x04\0\0\0\0\0\0\0",
                       48);
    // 1e400 is beyond the largest double, about 1.8e308, so the failure arises while the number is
    // parsed, before a control's range can be looked at.
    std::ofstream(scratch.path("huge.json"))
        << R"({"sorvel_preset": 1, "controls": {"Bass": 1e400}})";
    ASSERT_EQ(mkdir(scratch.path("folder").c_str(), 0755), 0);
    struct Case {
        std::vector<std::string> arguments;
        std::string says;
    };
    // /dev/full can be opened, but each write to it fails for lack of space, so the last case
    // tests an error that appears only once data is written.
    const std::vector<Case> cases = {
        {{"preset", "show", scratch.path("cut.fxp")}, "ends inside the program header"},
        {{"preset", "show", scratch.path("huge.json")}, "huge.json"},
        {{"preset", "show", scratch.path("folder")}, "it is a folder"},
        {{"render", scratch.path("none.wav"), scratch.path("o.wav")}, "none.wav"},
        {{"preset", "show", scratch.path("binary.fxp")}, "ends inside the program header"},
        {{"render", scratch.path("folder"), scratch.path("o.wav")}, "folder': it is a folder"},
        {{"render", scratch.path("rate0.wav"), scratch.path("o.wav")},
         "declares no usable sample rate"},
        {{"render", kStereo, "/dev/full"}, "'/dev/full': No space left on device"},
    };
    // Each message must contain its own words and none of the library texts listed below. "nternal
    // error" is cut short to match with either a capital or a small letter, and ".\n" catches a
    // line that ends in a full stop.
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.says);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_TRUE(says(result, tc.says)) << result.output;
        // libsndfile's prefixes and full stops are not the tool's words.
        for (const char* raw :
             {"json.exception", "Input/output error", "System error", "nternal error", ".\n"})
            EXPECT_FALSE(says(result, raw)) << result.output;
    }

    const CommandResult demo = runSorvel({"demo", scratch.path("demo"), "--force"});
    EXPECT_EQ(demo.exitCode, 0) << demo.output;
    const CommandResult help = runSorvel({"help", "render"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(says(help, "--automation")) << help.output;
    // Help for one command must not include the usage of another.
    EXPECT_FALSE(says(help, "sorvel preset show")) << help.output;
}

// The shell's ">&-" closes descriptor 1 before the tool starts, which is why these commands go
// through sh. Writes then fail, but with buffered output the error may appear only at a flush, so
// the tool has to check for it before it reports success.
TEST(SafeFiles, ClosedStandardOutputIsAFailure) {
    for (const std::string command : {"info", "response --points 4"}) {
        SCOPED_TRACE(command);
        const CommandResult result =
            runCommand({"sh", "-c", std::string(SORVEL_TOOL) + " " + command + " >&-"});
        EXPECT_NE(result.exitCode, 0) << result.output;
        EXPECT_TRUE(says(result, "cannot write to standard output")) << result.output;
    }
}

} // namespace
} // namespace sorvel::test
