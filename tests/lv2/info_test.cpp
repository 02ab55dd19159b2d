// `sorvel info --lv2` shows the bundle as lilv, the library most LV2 hosts
// use, reads it: the eight controls with the VST plug-in's names, range and
// default, then the stereo audio ports.
#include "tests/support/command_runner.h"

#include <gtest/gtest.h>

namespace sorvel::test {
namespace {

TEST(Lv2Info, ShowsTheEightControlsAndTheStereoPorts) {
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--lv2", SORVEL_LV2_BUNDLE});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string report = "\n" + result.output;
    const char* const expected[] = {
        "plugin uri:   urn:quellbrook:sorvel",
        "name:         Sorvel",
        "author:       quellbrook",
        "class:        Equaliser Plugin",
        "ports:        12",
        "      0  high         High                     control input            0          1"
        "        0.5",
        "      4  highf        HighF                    control input            0          1"
        "        0.5",
        "      7  bassf        BassF                    control input            0          1"
        "        0.5",
        "      8  in_left      Left In                  audio input  ",
        "     11  out_right    Right Out                audio output ",
    };
    for (const char* line : expected)
        EXPECT_NE(report.find(std::string("\n") + line), std::string::npos)
            << "missing line: " << line << "\n"
            << result.output;
}

TEST(Lv2Info, NamesWhatItCannotFind) {
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--lv2", "urn:quellbrook:none"},
                                            "LV2_PATH=" SORVEL_LV2_PATH);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("urn:quellbrook:none is neither an LV2 bundle folder nor the URI"),
              std::string::npos)
        << result.output;
}

} // namespace
} // namespace sorvel::test
