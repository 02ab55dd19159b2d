// Automation files change controls exactly as --set-at does, for the built-in
// engine and for plug-ins, at frames or at seconds.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace sorvel::test {
namespace {

// Renders one stereo file with the command-line tool and judges the results by exit code, output
// text and the tool's own diff command. The first test makes a plain render and a --set-at render,
// proves that they part at the first change, then holds the automation renders against the
// --set-at one. The second feeds in faulty requests and checks the error and what is left on disk.
// Both write their JSON through the same helper into a scratch folder of their own.
const std::string kStereo = SORVEL_TEST_DATA "/golden/stereo44k.wav";

// The changes text goes into the array unescaped, so a caller passes comma-separated JSON objects
// and can just as well pass incomplete ones. Reusing a name overwrites the earlier file.
std::string automationFile(const ScratchFolder& scratch, const std::string& name,
                           const std::string& changes) {
    const std::string path = scratch.path(name);
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the tool is started.
    std::ofstream(path) << "{\"sorvel_automation\": 1, \"changes\": [" << changes << "]}\n";
    return path;
}

// The check is non-fatal, so one mismatch does not keep the remaining cases from running.
void expectNull(const std::string& a, const std::string& b) {
    const CommandResult result = runSorvel({"diff", a, b});
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(Automation, FileAtFramesOrSecondsEqualsSetAt) {
    ScratchFolder scratch;
    const std::string byFrame =
        automationFile(scratch, "frames.json",
                       "{\"frame\": 1000, \"control\": \"Bass\", \"value\": 1}, "
                       "{\"frame\": 1700, \"control\": \"HighF\", \"value\": 0.1}");
    // 1000 / 44100 s and 1700 / 44100 s, to the nearest frame.
    const std::string bySeconds =
        automationFile(scratch, "seconds.json",
                       "{\"seconds\": 0.0226757, \"control\": \"Bass\", \"value\": 1}, "
                       "{\"seconds\": 0.03854875, \"control\": \"HighF\", \"value\": 0.1}");
    const std::string plain = scratch.path("plain.wav"), setAt = scratch.path("set-at.wav");
    // Every render in this test uses seed 3, which leaves the control changes as the intended
    // source of any difference.
    ASSERT_EQ(runSorvel({"render", kStereo, plain, "--srand", "3"}).exitCode, 0);
    const CommandResult timed = runSorvel({"render", kStereo, setAt, "--srand", "3", "--set-at",
                                           "1000:Bass=1", "--set-at", "1700:HighF=0.1"});
    ASSERT_EQ(timed.exitCode, 0) << timed.output;

    // Before the first change the render is the plain one, from it on it is not.
    const CommandResult split = runSorvel({"diff", plain, setAt});
    EXPECT_EQ(split.exitCode, 1);
    // The comma after 1000 keeps a longer number such as 10000 from matching.
    EXPECT_NE(split.output.find("first difference:  frame 1000,"), std::string::npos)
        << split.output;

    struct Case {
        // Also names the output file, so it must be unique among the cases and free of slashes.
        std::string name;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"engine, frames", {"--automation", byFrame}},
        {"engine, seconds", {"--automation", bySeconds}},
        {"engine, mono form", {"--automation", byFrame, "--engine", "mono"}},
        {"vst, frames", {"--automation", byFrame, "--vst", SORVEL_VST_SO}},
        {"vst, seconds", {"--automation", bySeconds, "--vst", SORVEL_VST_SO}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<std::string> arguments = {"render", kStereo, scratch.path(tc.name + ".wav"),
                                              "--srand", "3"};
        arguments.insert(arguments.end(), tc.options.begin(), tc.options.end());
        const CommandResult result = runSorvel(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        // The --set-at render above did not ask for the mono form, so this case needs a reference
        // rendered with the same option. It is picked by its name: renaming the case in the table
        // would compare it with the wrong file.
        if (tc.name == "engine, mono form") {
            std::vector<std::string> reference = {"render",
                                                  kStereo,
                                                  scratch.path("mono.wav"),
                                                  "--srand",
                                                  "3",
                                                  "--engine",
                                                  "mono",
                                                  "--set-at",
                                                  "1000:Bass=1",
                                                  "--set-at",
                                                  "1700:HighF=0.1"};
            ASSERT_EQ(runSorvel(reference).exitCode, 0);
            expectNull(scratch.path(tc.name + ".wav"), scratch.path("mono.wav"));
        } else {
            expectNull(scratch.path(tc.name + ".wav"), setAt);
        }
    }
}

TEST(Automation, BadFilesAndRequestsFailCleanly) {
    ScratchFolder scratch;
    const std::string out = scratch.path("out.wav");
    struct Case {
        std::string changes;
        std::vector<std::string> extra;
        // A fragment the error output must contain.
        std::string message;
    };
    // Indexes in the messages count from 0: in the second case the first change is complete and
    // the one at index 1 has neither frame nor seconds. The last case has a valid change and is
    // refused for its extra option.
    const Case cases[] = {
        {"{\"frame\": 1, \"control\": \"Bass\"}", {}, "\"changes\"[0].\"value\""},
        {"{\"frame\": 1, \"control\": \"Bass\", \"value\": 1}, {\"control\": \"Bass\", "
         "\"value\": 1}",
         {},
         "\"changes\"[1]: needs either"},
        {"{\"frame\": -5, \"control\": \"Bass\", \"value\": 1}", {}, "whole number"},
        {"{\"seconds\": -1, \"control\": \"Bass\", \"value\": 1}", {}, "\"seconds\""},
        {"{\"frame\": 1, \"control\": \"Treble\", \"value\": 1}", {}, "unknown control"},
        {"{\"frame\": 99999999, \"control\": \"Bass\", \"value\": 1}", {}, "past the end"},
        {"{\"frame\": 1, \"control\": \"Bass\", \"value\": 1}", {"--au"}, "--au"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& tc = cases[i];
        SCOPED_TRACE(tc.message);
        const std::string file = automationFile(scratch, "a.json", tc.changes);
        std::vector<std::string> arguments = {"render", kStereo, out, "--automation", file};
        arguments.insert(arguments.end(), tc.extra.begin(), tc.extra.end());
        const CommandResult result = runSorvel(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find(tc.message), std::string::npos) << result.output;
        // One newline means the error is a single line.
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1);
        // The one entry allowed is a.json, which each round overwrites, so the count stays at 1
        // unless the failed render leaves something.
        EXPECT_EQ(scratch.entries().size(), 1u) << "output or temporary file left";
    }
}

} // namespace
} // namespace sorvel::test
