// `sorvel info --lv2` shows the bundle as lilv, the library most LV2 hosts
// use, reads it: the eight controls with the VST plug-in's names, range and
// default, then the stereo audio ports.
#include "tests/support/command_runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace sorvel::test {
namespace {

// Compares the starts of chosen lines, column spacing included. What follows on a line and the
// order of the lines are left open.
TEST(Lv2Info, ShowsTheEightControlsAndTheStereoPorts) {
    const CommandResult result = runCommand({SORVEL_CLI, "info", "--lv2", SORVEL_LV2_BUNDLE});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // The added newline lets the first line of the output match as well, since each expected text
    // is searched for with a newline before it.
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

// The whole output has to be one JSON document, because parse throws on anything around it.
TEST(Lv2Info, JsonHoldsTheSamePorts) {
    const CommandResult result =
        runCommand({SORVEL_CLI, "info", "--lv2", SORVEL_LV2_BUNDLE, "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto document = nlohmann::json::parse(result.output);
    // The sizes are asserted before indexing: document is const, and nlohmann's const operator[]
    // does not check for a missing element.
    ASSERT_EQ(document["plugins"].size(), 1u);
    const auto& plugin = document["plugins"][0];
    EXPECT_EQ(plugin["uri"], "urn:quellbrook:sorvel");
    EXPECT_EQ(plugin["name"], "Sorvel");
    ASSERT_EQ(plugin["ports"].size(), 12u);
    const char* const names[] = {"High",  "HMid",  "LMid",  "Bass",
                                 "HighF", "HMidF", "LMidF", "BassF"};
    // Here all eight controls are checked, where the text report samples ports 0, 4 and 7.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& port = plugin["ports"][i];
        EXPECT_EQ(port["name"], names[i]);
        EXPECT_EQ(port["kind"], "control input");
        EXPECT_EQ(port["minimum"], 0.0);
        EXPECT_EQ(port["maximum"], 1.0);
        EXPECT_EQ(port["default"], 0.5);
    }
    EXPECT_EQ(plugin["ports"][8]["default"], nullptr); // audio ports have no range
}

// The argument is neither a folder nor a known URI, so both ways of finding a bundle fail.
// LV2_PATH replaces lilv's default search path, which keeps plug-ins installed on the machine out
// of the result.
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
