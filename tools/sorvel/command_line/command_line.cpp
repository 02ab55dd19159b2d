/*
 * Runs `sorvel` by way of a list of Command objects. Each object declares its subcommand on one
 * CLI11 parser, the words are parsed once, and the object whose subcommand was chosen is run. Help
 * and version words are answered before the parser is built. Usage errors are caught here and
 * given the exit status of the command they concern; other failures pass on to the caller. Where
 * no command is recognized, the usage goes to standard error and the status is 2.
 */
#include "tools/sorvel/command_line/command_line.h"

#include "product/contact.h"
#include "product/identity.h"
#include "product/version.h"
#include "tools/sorvel/command_line/command.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/command_line/command_words.h"
#include "tools/sorvel/demo/demo_command.h"
#include "tools/sorvel/diff/diff_command.h"
#include "tools/sorvel/info/info_command.h"
#include "tools/sorvel/presets/preset_command.h"
#include "tools/sorvel/render/render_command.h"
#include "tools/sorvel/response/response_command.h"
#include "tools/sorvel/web/web_command.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

const char kUsage[] =
    "usage:\n"
    "  sorvel render IN OUT [--set NAME=VALUE]... [--block N] [--srand N] [--force]\n"
    "                [--engine stereo32|stereo64|mono] [--noise S1[,S2...]]\n"
    "                [--preset FILE] [--automation FILE] [--set-at FRAME:NAME=VALUE]...\n"
    "                [--format NAME]\n"
    "  sorvel render IN OUT --vst PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --clap PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --vst3 PATH [--precision single|double] [--set NAME=VALUE]...\n"
    "                [--set-at FRAME:NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN OUT --au [--set NAME=VALUE]... [--block N] [--srand N]\n"
    "  sorvel render IN... --out-dir DIR [--jobs N] [any option above]\n"
    "  sorvel response [--set NAME=VALUE]... [--preset FILE] [--compare NAME=VALUE[,...]]...\n"
    "                [--rate HZ] [--engine stereo32|stereo64|mono] [--bands] [--points N]\n"
    "                [--csv FILE] [--json FILE] [--svg FILE] [--png FILE] [--size WxH]\n"
    "                [--force]\n"
    "  sorvel preset save FILE [--set NAME=VALUE]... [--preset FILE] [--name TEXT] [--force]\n"
    "  sorvel preset show FILE\n"
    "  sorvel diff A B [--tolerance DB]\n"
    "  sorvel info [--json]\n"
    "  sorvel info --vst PATH [--json]\n"
    "  sorvel info --clap PATH [--json]\n"
    "  sorvel info --vst3 PATH [--json]\n"
    "  sorvel info --lv2 BUNDLE|URI [--json]\n"
    "  sorvel demo [DIR] [--force]\n"
    "  sorvel web [--port N] [--no-open]\n"
    "  sorvel --help | --version\n"
    "\n"
    "Each command has --help. --preset reads a JSON preset or a VST 2.4 .fxp file;\n"
    "--set and --set-at apply after it. Every file written is replaced only when\n"
    "complete; a read-only one needs --force. OUT's extension names its format\n"
    "(--format names it whatever the name). - is standard input as IN, standard\n"
    "output as OUT and for --csv, --json, --svg and --png.\n";

// In the order the parser lists them.
std::vector<std::unique_ptr<Command>> allCommands() {
    // runCommandLine relies on this list staying unchanged after declaration, since it matches
    // objects and parser entries by position.
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(makeRenderCommand());
    commands.push_back(makeInfoCommand());
    commands.push_back(makeDemoCommand());
    commands.push_back(makeResponseCommand());
    commands.push_back(makePresetCommand());
    commands.push_back(makeDiffCommand());
    commands.push_back(makeWebCommand());
    return commands;
}

// The words that answer before any parsing: help and the version.
std::optional<int> answerAtOnce(const std::string& first) {
    // An empty optional means the word was not one of these and parsing should go on; a status of
    // 0 ends the run.
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("sorvel %s\nCopyright 2026 %s. %s licence: %s\n%s\n",
                    sorvel::product::kVersionText, sorvel::product::kVendor,
                    sorvel::product::kLicenseName, sorvel::product::kLicenseUri,
                    sorvel::product::kHomepage);
        return 0;
    }
    return std::nullopt;
}

// Every subcommand, nested ones too, has its own --help and leaves unknown
// words for refuseLeftovers to name.
void prepareSubcommands(CLI::App& app) {
    // The empty filter lists all declared subcommands, whether parsed or not. Two levels are
    // covered, which reaches save and show under preset.
    for (CLI::App* command : app.get_subcommands({})) {
        for (CLI::App* nested : command->get_subcommands({})) {
            nested->allow_extras();
            nested->set_help_flag("-h,--help", "show this command's options");
        }
        command->allow_extras();
        command->set_help_flag("-h,--help", "show this command's options");
    }
}

// Parses `words`; an exit status when parsing already decided the outcome.
std::optional<int> parse(CLI::App& app, std::vector<std::string> words) {
    // CLI11 takes a vector from its back, so the first word has to come last. The words were
    // passed by value, so the caller's list keeps its order.
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        // Without a filter only the commands met while parsing are listed. For `preset save
        // --help` the nested help is printed with "sorvel preset" as its prefix.
        for (CLI::App* command : app.get_subcommands()) {
            const auto nested = command->get_subcommands();
            const std::string help = nested.empty()
                                         ? command->help("sorvel")
                                         : nested.front()->help("sorvel " + command->get_name());
            std::fputs(help.c_str(), stdout);
            return 0;
        }
        std::fputs(kUsage, stdout);
        return 0;
    } catch (const CLI::ParseError& error) {
        // Once a command is recognized, the parser's message is rethrown as a UsageError, so that
        // runCommandLine can apply that command's status.
        if (app.get_subcommands().empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        throw UsageError(error.what());
    }
    // Extras are allowed at the top level, so an unknown or absent command parses without error
    // and is noticed only here. Past this point at least one subcommand was parsed.
    if (app.get_subcommands().empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    return std::nullopt;
}

} // namespace

int runCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Words after the second are dropped. A lone "help" is left as it is and gets the general
    // usage from answerAtOnce.
    if (arguments.size() > 1 && arguments[0] == "help") // "help render": render's own help
        arguments = {arguments[1], "--help"};
    if (const std::optional<int> status = answerAtOnce(arguments.empty() ? "" : arguments[0]))
        return *status;

    CLI::App app{"Equalizes audio files with the Sorvel four-band equalizer.", "sorvel"};
    // Called without a name, this removes the top level's own help flag, which answerAtOnce stands
    // in for.
    app.set_help_flag();
    app.allow_extras();
    const std::vector<std::unique_ptr<Command>> commands = allCommands();
    // declared[i] is the parser entry of commands[i]; both lookups below depend on the two lists
    // keeping the same order.
    std::vector<CLI::App*> declared;
    for (const std::unique_ptr<Command>& command : commands)
        declared.push_back(&command->declare(app));

    // A first match by the first word, made before parsing, so that an error in joining or parsing
    // already has a command to supply its exit status.
    Command* named = nullptr;
    for (size_t i = 0; i < commands.size(); ++i)
        if (!arguments.empty() && declared[i]->get_name() == arguments[0])
            named = commands[i].get();
    try {
        const std::vector<std::string> words = joinOptionValues(app, arguments);
        prepareSubcommands(app);
        if (const std::optional<int> status = parse(app, words))
            return *status;
        // The parser's choice replaces the match by name. parse returned no status, so there is a
        // chosen command, and as it is one of the declared entries, named is set by the loop.
        CLI::App* chosen = app.get_subcommands().front();
        for (size_t i = 0; i < commands.size(); ++i)
            if (declared[i] == chosen)
                named = commands[i].get();
        refuseLeftovers(*chosen);
        return named->run(*chosen);
    } catch (const UsageError& error) {
        // With no command to ask for a status, the error goes to the caller like any other
        // failure.
        if (named == nullptr)
            throw;
        std::fprintf(stderr, "sorvel: %s\n", error.what());
        // The message is already printed, so the status is returned and not thrown; `diff`, for
        // example, can keep its usage errors apart from its results.
        return named->usageStatus();
    }
}

} // namespace sorvel::cli
