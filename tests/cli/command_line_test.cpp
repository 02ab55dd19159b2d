// The command line: help for every command, value errors as before, and
// info --json that describes the engine and the plug-in alike.
#include "product/contact.h"
#include "product/parameters.h"
#include "tests/support/command_runner.h"
#include "tests/support/sorvel_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace sorvel::test {
namespace {

// Runs the tool with one argument list after another and checks its exit status and captured text,
// where refusals and normal output are looked for alike. helpLine cuts one entry out of a help
// screen, so that limits, defaults and control descriptions are matched at the option they belong
// to and not just somewhere on the page. Expectations come from the case tables, from
// kParameterTable and from the tool's own JSON reports, which are parsed and held against one
// another. The tests share no state and can run in any order.
TEST(CommandLine, EveryCommandHasHelp) {
    const std::vector<std::vector<std::string>> cases = {
        {"render", "--help"}, {"info", "--help"},           {"response", "-h"}, {"diff", "--help"},
        {"preset", "--help"}, {"preset", "save", "--help"}, {"demo", "--help"},
    };
    for (const auto& arguments : cases) {
        // Each case needs at least two words, because arguments[1] is read without a check; the
        // "preset", "save", "--help" case is traced as "preset save".
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        const CommandResult result = runSorvel(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("Usage:"), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("--help"), std::string::npos);
    }
    const CommandResult render = runSorvel({"render", "--help"});
    for (const char* option : {"--set-at", "--automation", "--preset", "--out-dir", "--jobs",
                               "--vst", "--clap", "--au", "--noise", "--engine"})
        EXPECT_NE(render.output.find(option), std::string::npos) << option;
}

// What `help` says of `option`: its line, and the next one when the
// description is set below a long name.
std::string helpLine(const std::string& help, const std::string& option) {
    const std::vector<std::string> all = lines(help);
    // The first match wins. The two spaces before the name and the one after it make the match
    // exact: "--set" does not stop at the entry of "--set-at". A name that ends its line is not
    // found, for want of that last space. The following line is joined on only if it starts with
    // ten spaces, which is what rfind at position 0 tests.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].find("  " + option + " ") != std::string::npos)
            return all[i] +
                   (i + 1 < all.size() && all[i + 1].rfind("          ", 0) == 0 ? all[i + 1] : "");
    // An option that is not listed gives an empty string, in which no limit is found and whose
    // size is 0, so the callers' expectations fail instead of passing unnoticed.
    return "";
}

// Every limit reads the same in the command's help, in its error and in the
// manual page, and the help's defaults are the ones used.
TEST(CommandLine, LimitsAndDefaultsAreStatedWhereUsersLook) {
    std::ifstream file(SORVEL_MAN_PAGE);
    std::string manual(std::istreambuf_iterator<char>(file), {});
    // The page's "\-" is the hyphen the reader sees.
    for (size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.erase(at, 1);
    // A page that cannot be opened reads as an empty string; stopping here gives one clear failure
    // instead of one for each case below.
    ASSERT_FALSE(manual.empty());
    struct Case {
        std::vector<std::string> arguments; // the command, then a value outside the limits
        std::string option;
        std::string limits;
    };
    // Most numbers lie one step outside a limit, such as 257 for 1 to 256, so a limit that moves
    // by one shows up. Nothing here creates a.wav: the bad value has to be reported ahead of any
    // trouble with the input.
    const Case cases[] = {
        {{"render", "a.wav", "b.wav", "--block", "0"}, "--block", "1 to 1048576"},
        {{"render", "a.wav", "--out-dir", "x", "--jobs", "257"}, "--jobs", "1 to 256"},
        {{"response", "--rate", "7999"}, "--rate", "8000 to 768000"},
        {{"response", "--rate", "768001"}, "--rate", "8000 to 768000"},
        {{"response", "--points", "2001"}, "--points", "2 to 2000"},
        {{"response", "--size", "399x300"}, "--size", "400x300 to 8000x8000"},
        {{"response", "--size", "200x8001"}, "--size", "400x300 to 8000x8000"},
        {{"web", "--port", "65536"}, "--port", "0 to 65535"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.arguments.back());
        const CommandResult refused = runSorvel(tc.arguments);
        EXPECT_EQ(refused.exitCode, 1) << refused.output;
        EXPECT_NE(refused.output.find("bad value for " + tc.option), std::string::npos)
            << refused.output;
        EXPECT_NE(refused.output.find(tc.limits), std::string::npos) << refused.output;
        // The first argument is the command, so the limits are sought in that command's own entry
        // for the option, while the manual page is searched as a whole.
        const std::string help = runSorvel({tc.arguments[0], "--help"}).output;
        EXPECT_NE(helpLine(help, tc.option).find(tc.limits), std::string::npos) << help;
        EXPECT_NE(manual.find(tc.limits), std::string::npos);
    }

    const std::string help = runSorvel({"response", "--help"}).output;
    // Run without --engine, the report names the engine used by default, and the help must show
    // that name in parentheses. Two points are the fewest --points accepts. Output that is not
    // pure JSON makes parse throw, which fails the test.
    const auto measured =
        nlohmann::json::parse(runSorvel({"response", "--points", "2", "--json", "-"}).output);
    const std::string engine = measured["engine"];
    EXPECT_NE(helpLine(help, "--engine").find("(" + engine + ")"), std::string::npos) << help;
}

// Every command that takes a setting names the controls and what they do.
TEST(CommandLine, HelpListsTheControls) {
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"render"}, {"response"}, {"preset", "save"}}) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> arguments = command;
        arguments.push_back("--help");
        const std::string help = runSorvel(arguments).output;
        for (int32_t i = 0; i < kNumParameters; ++i) {
            SCOPED_TRACE(kParameterTable[i].name);
            const std::string line = helpLine(help, kParameterTable[i].name);
            // The margin of 20 tells a described control from a bare name with its indent: a
            // four-letter name needs an entry of at least 25 characters. A control missing from
            // the help has size 0 and fails too.
            EXPECT_GT(line.size(), std::string(kParameterTable[i].name).size() + 20) << help;
        }
    }
}

TEST(CommandLine, VersionNamesTheLicence) {
    const CommandResult result = runSorvel({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find(std::string(product::kLicenseName) + " licence"),
              std::string::npos)
        << result.output;
}

// The word after a value option is its value whatever it looks like, and
// every mistake is one line.
TEST(CommandLine, ValuesAreTakenAsTheyComeAndRefusedInOneLine) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        // A fragment that may stand anywhere in the output, not the whole message; the cases that
        // begin with "sorvel: " check the prefix as well.
        std::string message;
    };
    const Case cases[] = {
        {{"render", "a.wav", "b.wav", "--block", "-3"}, 1, "sorvel: bad value for --block: '-3'"},
        {{"render", "a.wav", "b.wav", "--srand", "--force"}, 1, "bad value for --srand: '--force'"},
        {{"render", "a.wav", "b.wav", "--block"}, 1, "sorvel: missing value after --block"},
        {{"render", "a.wav", "b.wav", "-x"}, 1, "sorvel: unknown option -x"},
        {{"render", "a.wav", "b.wav", "c.wav"}, 1, "input and an output"},
        {{"info", "--vst", "a", "--clap", "b"}, 1, "at most one of --vst PATH, --clap PATH"},
        // diff's usage errors have their own status: 1 means the files differ.
        {{"diff", "a.wav"}, 3, "two audio files"},
        {{"diff", "a.wav", "b.wav", "--tolerance", "loud"}, 3, "--tolerance"},
        {{"preset"}, 1, "sorvel: "},
        {{"frobnicate"}, 2, "usage:"},
        {{}, 2, "usage:"},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message);
        const CommandResult result = runSorvel(tc.arguments);
        EXPECT_EQ(result.exitCode, tc.exitCode) << result.output;
        EXPECT_NE(result.output.find(tc.message), std::string::npos) << result.output;
        // Status 2 comes with the usage text, which is free to span several lines. For the others,
        // exactly one newline means that the message ends its line and that nothing precedes or
        // follows it on another.
        if (tc.exitCode != 2) {
            EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1)
                << result.output;
        }
    }
}

// The engine and the VST plug-in describe the same controls.
TEST(CommandLine, InfoJsonForTheEngineAndThePlugIn) {
    const CommandResult engine = runSorvel({"info", "--json"});
    ASSERT_EQ(engine.exitCode, 0) << engine.output;
    const CommandResult plugin = runSorvel({"info", "--vst", SORVEL_VST_SO, "--json"});
    ASSERT_EQ(plugin.exitCode, 0) << plugin.output;
    const auto e = nlohmann::json::parse(engine.output);
    const auto p = nlohmann::json::parse(plugin.output);
    EXPECT_EQ(e["name"], "Sorvel");
    // The engine's document nests the plug-in's identity under "vst", while the plug-in's own
    // document has the same fields at the top level.
    EXPECT_EQ(e["vst"]["unique_id"], "srvl");
    EXPECT_EQ(p["unique_id"], "srvl");
    EXPECT_EQ(p["name"], "Sorvel");
    EXPECT_EQ(p["product"], e["vst"]["product"]);
    EXPECT_EQ(p["vendor_version"], e["vst"]["vendor_version"]);
    // The sizes are asserted, not just expected, because the loop below indexes both arrays up to
    // kNumParameters with no bounds check.
    ASSERT_EQ(e["parameters"].size(), size_t(kNumParameters));
    ASSERT_EQ(p["parameters"].size(), size_t(kNumParameters));
    for (int32_t i = 0; i < kNumParameters; ++i) {
        SCOPED_TRACE(kParameterTable[i].name);
        for (const char* field : {"name", "minimum", "maximum", "default", "label", "display"})
            EXPECT_EQ(e["parameters"][i][field], p["parameters"][i][field]) << field;
        EXPECT_EQ(e["parameters"][i]["display"], "0.500000");
    }
}

// Every format's plug-in shows the engine's eight controls: names, range,
// default and display text (in VST3 and CLAP a gain shows its band's level).
TEST(CommandLine, InfoJsonOfEveryPluginFormatShowsTheEngineControls) {
    const auto engine = nlohmann::json::parse(runSorvel({"info", "--json"}).output);
    struct Format {
        const char* option;
        const char* path;
        const char* pluginList; // where the plug-ins are listed; null: the document is one
        bool showsUnits;
    };
    const Format formats[] = {{"--vst", SORVEL_VST_SO, nullptr, false},
                              {"--clap", SORVEL_CLAP_FILE, "plugins", true},
                              {"--vst3", SORVEL_VST3_BUNDLE, "classes", true}};
    for (const Format& format : formats) {
        SCOPED_TRACE(format.option);
        const CommandResult result = runSorvel({"info", format.option, format.path, "--json"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const auto document = nlohmann::json::parse(result.output);
        // Both branches are references into document, so nothing is copied and plugin must not
        // outlive it. Where there is a list, only its first entry is examined.
        const auto& plugin = format.pluginList ? document[format.pluginList][0] : document;
        EXPECT_EQ(plugin["name"], "Sorvel");
        const auto& parameters = plugin["parameters"];
        ASSERT_EQ(parameters.size(), size_t(kNumParameters));
        for (int32_t i = 0; i < kNumParameters; ++i) {
            SCOPED_TRACE(kParameterTable[i].name);
            for (const char* field : {"name", "minimum", "maximum", "default"})
                EXPECT_EQ(parameters[i][field], engine["parameters"][i][field]) << field;
            // Gains are recognised by position: indices 0 to kBassGain are taken as the band
            // gains, so reordering the parameters affects this test. Their default, shown as
            // 0.500000 by the engine, reads 0.0 dB here.
            if (format.showsUnits && i <= kBassGain)
                EXPECT_EQ(parameters[i]["display"], "0.0 dB");
            else
                EXPECT_EQ(parameters[i]["display"], engine["parameters"][i]["display"]);
        }
    }
}

} // namespace
} // namespace sorvel::test
