// --set and --set-at as both tools read them (sorvel and vsthost share the parser).
#include "tools/hostcore/control_arguments.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sorvel::hostcore::ControlArgumentError;
using sorvel::hostcore::NamedControlChange;
using sorvel::hostcore::parseSetArgument;
using sorvel::hostcore::parseSetAtArgument;

// Feeds text to the two parsers directly, without running a tool. Each table row has a flag that
// picks parseSetAtArgument for timed changes or parseSetArgument for immediate ones, so both are
// held to the same rules for names and values. One test checks the fields of the result, the other
// the exact text of the ControlArgumentError thrown.
TEST(ControlArguments, WellFormedChanges) {
    struct Case {
        bool timed;
        std::string text;
        int64_t frame;
        std::string control;
        float value;
    };
    // An untimed change has frame 0. INT64_MAX is the last frame accepted; the next number is
    // refused in the test below. Only the first colon splits, so "10:Odd:Name=0.5" is frame 10 and
    // control "Odd:Name".
    const Case cases[] = {
        {false, "High=0.5", 0, "High", 0.5f},
        {false, "BassF=-0.25", 0, "BassF", -0.25f},
        {false, "Gain=1e-3", 0, "Gain", 0.001f},
        {true, "0:LMid=1", 0, "LMid", 1.0f},
        {true, "1234:HMidF=0.9", 1234, "HMidF", 0.9f},
        {true, "9223372036854775807:High=0", INT64_MAX, "High", 0.0f},
        {true, "10:Odd:Name=0.5", 10, "Odd:Name", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const NamedControlChange change =
            c.timed ? parseSetAtArgument(c.text) : parseSetArgument(c.text);
        EXPECT_EQ(change.frame, c.frame);
        EXPECT_EQ(change.control, c.control);
        // Compared exactly, with no tolerance: "1e-3" has to give the same float as the literal
        // 0.001f.
        EXPECT_EQ(change.value, c.value);
    }
}

TEST(ControlArguments, MalformedTextIsRefusedWithTheOptionAndTheText) {
    struct Case {
        bool timed;
        std::string text;
        std::string message;
    };
    // A FRAME with a sign, a space or a stray letter is an error of form, whereas digits too large
    // for int64_t have a message of their own. An overflowing value such as 1e999 counts as not a
    // number.
    const Case cases[] = {
        {false, "High", "bad value for --set: 'High' (expected NAME=VALUE)"},
        {false, "=0.5", "bad value for --set: '=0.5' (expected NAME=VALUE)"},
        {false, "High=", "bad value for --set: 'High=' (not a number)"},
        {false, "High=loud", "bad value for --set: 'High=loud' (not a number)"},
        {false, "High=0.5x", "bad value for --set: 'High=0.5x' (not a number)"},
        {false, "High=1e999", "bad value for --set: 'High=1e999' (not a number)"},
        {false, "a=b=1", "bad value for --set: 'a=b=1' (not a number)"}, // the first '=' splits
        {true, "High=0.5", "bad value for --set-at: 'High=0.5' (expected FRAME:NAME=VALUE)"},
        {true, "-1:High=0.5", "bad value for --set-at: '-1:High=0.5' (expected FRAME:NAME=VALUE)"},
        {true, " 5:High=0.5", "bad value for --set-at: ' 5:High=0.5' (expected FRAME:NAME=VALUE)"},
        {true, ":High=0.5", "bad value for --set-at: ':High=0.5' (expected FRAME:NAME=VALUE)"},
        {true, "5x:High=0.5", "bad value for --set-at: '5x:High=0.5' (expected FRAME:NAME=VALUE)"},
        {true, "9223372036854775808:High=0",
         "bad value for --set-at: '9223372036854775808:High=0' (FRAME out of range)"},
        {true, "5:=0.5", "bad value for --set-at: '5:=0.5' (expected FRAME:NAME=VALUE)"},
        {true, "5:High=x", "bad value for --set-at: '5:High=x' (not a number)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            c.timed ? parseSetAtArgument(c.text) : parseSetArgument(c.text);
            // Reached only when the parser returns instead of throwing; the failure is recorded
            // and the loop goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const ControlArgumentError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

} // namespace
