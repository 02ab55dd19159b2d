// The Windows-side hosts refuse binaries they cannot run with one line and a
// non-zero exit: the i386 PE loader names what it does not support, and the
// Wine host reports LoadLibrary's failure.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/wine_prefix.h"

#include <fstream>
#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

// One refusal to provoke: the host's launch command, its environment and the plug-in path.
// expectedMessage needs to be only a part of the printed line.
struct BadBinary {
    const char* description;
    std::vector<std::string> launcher;
    std::string environment;
    std::string path;
    const char* expectedMessage;
};

// Wine is prepared once for the suite and its server stopped once at the end, not around each
// test.
class WindowsHostErrorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { prepareWinePrefix(); }
    static void TearDownTestSuite() { stopWineServer(); }
};

TEST_F(WindowsHostErrorTest, RefusalsAreOneLineAndNonZeroExit) {
    const ScratchFolder scratch;
    const std::string& directory = scratch.folder();
    const std::string text = directory + "/text.dll";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // host opens it.
    std::ofstream(text) << "MZ but nothing else a loader could use\n";
    const std::vector<std::string> qemu = {"qemu-i386", SORVEL_VSTHOST_I386};
    const std::vector<std::string> wine = {"/usr/lib/wine/wine64", SORVEL_VSTHOST_EXE};
    // The same text file goes to both loaders, and absent.dll is never created. The qemu cases
    // need no extra environment.
    const std::vector<BadBinary> cases = {
        {"i386: not a PE file", qemu, "", text, "not a PE file"},
        {"i386: a 64-bit DLL", qemu, "", SORVEL64_DLL, "not a 32-bit x86 DLL"},
        {"i386: imports beyond KERNEL32", qemu, "",
         std::string(VST_FIXTURE_DIR) + "/imports_msvcrt.dll",
         "imports msvcrt.dll, which this loader does not provide"},
        {"i386: missing file", qemu, "", directory + "/absent.dll", "cannot open the file"},
        {"Wine: missing file", wine, wineEnvironment(), directory + "/absent.dll", "cannot load"},
        {"Wine: not a DLL", wine, wineEnvironment(), text, "cannot load"},
    };
    for (const BadBinary& binary : cases) {
        SCOPED_TRACE(binary.description);
        std::vector<std::string> command = binary.launcher;
        // The first case becomes: qemu-i386, the i386 host, info, --vst, text.dll.
        command.insert(command.end(), {"info", "--vst", binary.path});
        const CommandResult result = runCommand(command, binary.environment);
        // A crash is checked apart from the exit code, so that a host that dies is not taken for
        // one that refuses.
        EXPECT_FALSE(result.crashed) << result.output;
        EXPECT_EQ(result.exitCode, 1) << result.output;
        const auto said = lines(result.output);
        // Must be an ASSERT, since said[0] is read next. A failure here ends the test and leaves
        // the remaining cases unrun.
        ASSERT_EQ(said.size(), 1u) << result.output;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(said[0].rfind("vsthost: ", 0), 0u) << said[0];
        EXPECT_NE(said[0].find(binary.expectedMessage), std::string::npos) << said[0];
    }
}

} // namespace
} // namespace sorvel::test
