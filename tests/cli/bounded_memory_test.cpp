// Renders and comparisons read, process and write a block at a time, so what
// they hold does not grow with the length of the file: under an address-space
// limit smaller than the input file itself, every back end and diff finish.
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sorvel::test {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kAddressSpaceCanBeLimited = false; // the sanitizers reserve terabytes themselves
#else
constexpr bool kAddressSpaceCanBeLimited = true;
#endif

// The tool itself runs in about 28 MiB of address space.
constexpr int64_t kLimitBytes = int64_t(48) << 20;

void putLittleEndian(std::ofstream& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(char((value >> (8 * i)) & 0xFF));
}

// A stereo WAV of 64-bit float silence, larger than the limit: sparse, so it
// costs no disk, and of the widest samples, so it has few frames to render.
void writeSparseStereoWav(const std::string& path, int64_t dataBytes) {
    std::ofstream out(path, std::ios::binary);
    out << "RIFF";
    putLittleEndian(out, uint64_t(36 + dataBytes), 4);
    out << "WAVEfmt ";
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 3, 2); // IEEE float
    putLittleEndian(out, 2, 2);
    putLittleEndian(out, 44100, 4);
    putLittleEndian(out, 44100 * 16, 4);
    putLittleEndian(out, 16, 2);
    putLittleEndian(out, 64, 2);
    out << "data";
    putLittleEndian(out, uint64_t(dataBytes), 4);
    out.close();
    ASSERT_EQ(truncate(path.c_str(), 44 + dataBytes), 0);
}

TEST(BoundedMemory, LongerInputThanTheAddressSpaceRendersAndCompares) {
    if (!kAddressSpaceCanBeLimited)
        GTEST_SKIP() << "an address-space limit cannot work under the sanitizers";
    ScratchFolder scratch;
    const std::string input = scratch.path("long.wav");
    writeSparseStereoWav(input, kLimitBytes + (int64_t(8) << 20));
    const std::string limit = "ulimit -v " + std::to_string(kLimitBytes >> 10) + ";";
    const std::vector<std::vector<std::string>> runs = {
        {"render", input, "/dev/null"},
        {"render", input, "/dev/null", "--engine", "stereo64"},
        {"render", input, "/dev/null", "--engine", "mono"},
        {"render", input, "/dev/null", "--au"},
        {"render", input, "/dev/null", "--vst", SORVEL_VST_SO},
        {"render", input, "/dev/null", "--clap", SORVEL_CLAP_FILE},
        {"render", input, "/dev/null", "--vst3", SORVEL_VST3_BUNDLE, "--precision", "double"},
        {"diff", input, input},
    };
    for (std::vector<std::string> arguments : runs) {
        std::string command;
        for (const std::string& argument : arguments)
            command += argument + " ";
        SCOPED_TRACE(command);
        arguments.insert(arguments.begin(), SORVEL_TOOL);
        const CommandResult result = runCommand(arguments, limit);
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
}

} // namespace
} // namespace sorvel::test
