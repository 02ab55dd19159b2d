/*
 * Turns the arguments of `sorvel` into a call to one command and returns its exit status. Help and
 * version words are answered first; then the subcommands are declared on a CLI11 parser, with
 * their options bound to structs local to runCommandLine. The words are rewritten so that each
 * option carries its value, parsed, and checked for leftovers before the chosen command runs. The
 * run functions turn the option texts into typed requests and throw CommandError for bad ones. A
 * line that names no command prints the usage and returns 2.
 */
#include "tools/sorvel/command_line.h"

#include "product/version.h"
#include "tools/controls/control_arguments.h"
#include "tools/sorvel/backends.h"
#include "tools/sorvel/command_error.h"
#include "tools/sorvel/demo.h"
#include "tools/sorvel/diff.h"
#include "tools/sorvel/info_json.h"
#include "tools/sorvel/option_values.h"
#include "tools/sorvel/plugin_kinds.h"
#include "tools/sorvel/preset_file.h"
#include "tools/sorvel/render_command.h"
#include "tools/sorvel/render_request.h"
#include "tools/sorvel/response.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

// Goes to standard output when help is asked for, and to standard error with status 2 when no
// command was recognized.
const char kUsage[] =
    "usage:\n"
    "  sorvel render IN OUT [--set NAME=VALUE]... [--block N] [--srand N] [--force]\n"
    "                [--engine stereo32|stereo64|mono] [--noise S1[,S2...]]\n"
    "                [--preset FILE] [--automation FILE] [--set-at FRAME:NAME=VALUE]...\n"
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
    "  sorvel preset save FILE [--set NAME=VALUE]... [--preset FILE] [--name TEXT]\n"
    "  sorvel preset show FILE\n"
    "  sorvel diff A B [--tolerance DB]\n"
    "  sorvel info [--json]\n"
    "  sorvel info --vst PATH [--json]\n"
    "  sorvel info --clap PATH [--json]\n"
    "  sorvel info --vst3 PATH [--json]\n"
    "  sorvel info --lv2 BUNDLE|URI [--json]\n"
    "  sorvel demo [DIR]\n"
    "  sorvel --help | --version\n"
    "\n"
    "Each command has --help. --preset reads a JSON preset or a VST 2.4 .fxp file;\n"
    "--set and --set-at apply after it.\n";

// pluginPaths runs parallel to kPluginKinds: slot k holds the path given with that kind's option,
// and an empty string means the option was absent.
struct InfoOptions {
    std::vector<std::string> extra;
    std::string pluginPaths[std::size(kPluginKinds)];
    std::string lv2;
    bool json = false;
};

// Describes one plug-in, or the built-in engine when no path is given. The sources are counted
// first because the code below would otherwise take the first one it finds and silently ignore the
// others.
int runInfo(const InfoOptions& o) {
    int formats = int(!o.lv2.empty());
    for (const std::string& path : o.pluginPaths)
        formats += int(!path.empty());
    if (formats > 1 || !o.extra.empty()) {
        std::string kinds;
        for (const PluginKind& kind : kPluginKinds)
            kinds += std::string(kind.option) + " PATH, ";
        throw CommandError("info takes at most one of " + kinds + "or --lv2 BUNDLE|URI");
    }
    if (!o.lv2.empty()) {
        (o.json ? printLv2Json : printLv2Info)(o.lv2);
        return 0;
    }
    for (size_t k = 0; k < std::size(kPluginKinds); ++k)
        if (!o.pluginPaths[k].empty()) {
            // A kind may leave its JSON printer null, which is reported as an unavailable option
            // instead of being called.
            const auto print = o.json ? kPluginKinds[k].printJson : kPluginKinds[k].printInfo;
            if (print == nullptr)
                throw CommandError(std::string("--json is not available with ") +
                                   kPluginKinds[k].option);
            print(o.pluginPaths[k]);
            return 0;
        }
    if (o.json)
        printEngineJson();
    else
        printEngineInfo();
    return 0;
}

// Numbers and sizes stay as text until runResponse, where an empty string means the option was not
// given and the request keeps its own default.
struct ResponseOptions {
    std::vector<std::string> set, compare;
    std::string preset, rate, engine, points, csv, json, svg, png, size;
    bool bands = false;
};

// Builds the list of curves and the measuring settings, then hands them over as one request. The
// first curve is the base, followed by one for each --compare in the order given.
int runResponse(const ResponseOptions& o) {
    ResponseRequest r;
    // Each curve starts from the defaults; the first is --preset then --set.
    CurveSetting base{o.set.empty() && o.preset.empty() ? "default" : "", {}};
    // Preset settings go in before those of --set, and the label grows in the same order: preset
    // a.json with --set X=1 is labelled "a.json X=1". With neither, the label is "default" and the
    // settings stay empty.
    if (!o.preset.empty())
        base.settings = readPreset(o.preset), base.label = o.preset;
    for (const std::string& text : o.set) {
        base.settings.push_back(controls::parseSetArgument(text));
        base.label += (base.label.empty() ? "" : " ") + text;
    }
    r.curves.push_back(base);
    for (const std::string& group : o.compare) {
        // A compared curve does not inherit the base curve's preset or settings; it holds only
        // what its own group lists, and the group's text is its label.
        CurveSetting curve{group, {}};
        size_t start = 0;
        // Splits the group at commas. For "A=1,B=2" the first comma is at 3, giving "A=1", and
        // start moves to 4; no further comma is found, so substr takes the rest, "B=2". The last
        // piece is parsed before the loop ends, so a group without commas yields one setting.
        while (true) {
            const size_t comma = group.find(',', start);
            curve.settings.push_back(
                controls::parseSetArgument(group.substr(start, comma - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        r.curves.push_back(curve);
    }
    if (!o.rate.empty())
        r.sampleRate = int(parseUnsigned(o.rate, "--rate", 768000));
    // The lower limit stands outside the test for an option, so it holds for the request's default
    // rate as well.
    if (r.sampleRate < 8000)
        throw CommandError("bad value for --rate: at least 8000 Hz");
    if (!o.engine.empty())
        r.form = parseForm(o.engine);
    if (!o.points.empty())
        r.points = int(parseUnsigned(o.points, "--points", 2000));
    if (r.points < 2)
        throw CommandError("bad value for --points: at least 2");
    if (!o.size.empty()) {
        // Splits at the first lowercase x: "900x560" has it at 3, giving "900" and "560". An
        // uppercase X is refused as a bad value.
        const size_t x = o.size.find('x');
        if (x == std::string::npos)
            throw CommandError("bad value for --size: '" + o.size + "' (expected WxH)");
        r.width = int(parseUnsigned(o.size.substr(0, x), "--size", 8000));
        r.height = int(parseUnsigned(o.size.substr(x + 1), "--size", 8000));
        if (r.width < 200 || r.height < 150)
            throw CommandError("bad value for --size: at least 200x150");
    }
    r.bands = o.bands;
    r.csvPath = o.csv;
    r.jsonPath = o.json;
    r.svgPath = o.svg;
    r.pngPath = o.png;
    return runResponseCommand(r);
}

// Shared by `preset save` and `preset show`. Both bind file, which is the output for one and the
// input for the other; only one of them runs.
struct PresetOptions {
    std::string file, preset, name;
    std::vector<std::string> set;
};

struct DiffOptions {
    std::vector<std::string> files;
    std::string tolerance;
};

int runDiff(const DiffOptions& o) {
    if (o.files.size() != 2)
        throw CommandError("diff needs two audio files");
    // Left unset when the option is absent, so the comparison can tell no tolerance from a
    // tolerance of 0.
    std::optional<double> tolerance;
    if (!o.tolerance.empty()) {
        char* end = nullptr;
        const double value = std::strtod(o.tolerance.c_str(), &end);
        // The end pointer catches trailing text, so "-90" passes and "-90dB" is refused at the d.
        // NaN fails both comparisons, which is how "nan" is refused although strtod accepts it.
        if (*end != '\0' || o.tolerance.empty() || !(value <= 0.0 || value > 0.0))
            throw CommandError("bad value for --tolerance: '" + o.tolerance + "' (dBFS)");
        tolerance = value;
    }
    return runDiffCommand(o.files[0], o.files[1], tolerance);
}

// CLI11 takes "--block -3" for two options; the tool has always read the
// word after a value option as its value, whatever it looks like.
std::vector<std::string> joinOptionValues(const CLI::App& command,
                                          const std::vector<std::string>& words) {
    std::vector<std::string> joined;
    // Rewrites the pair "--block", "-3" as the single word "--block=-3", which the parser cannot
    // mistake for two options. The result can be shorter than the input, but the order stays.
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A word that already contains "=" carries its value, and one without leading dashes is an
        // argument or the command's name; neither is looked up.
        const CLI::Option* option = word.rfind("--", 0) == 0 && word.find('=') == std::string::npos
                                        ? command.get_option_no_throw(word)
                                        : nullptr;
        // Options this command does not know also pass through unchanged, so that refuseLeftovers
        // can name them later.
        if (option == nullptr || option->get_expected_max() == 0) { // a flag
            joined.push_back(word);
            continue;
        }
        if (i + 1 == words.size())
            throw CommandError("missing value after " + word);
        // The increment consumes the value, so it is not examined as an option itself even when it
        // begins with dashes.
        joined.push_back(word + "=" + words[++i]);
    }
    return joined;
}

// Reports words the parser could not place. Unknown options are looked for first, since the stray
// argument after one is often its value. A lone "-" counts as an argument, not an option.
void refuseLeftovers(const CLI::App& command) {
    for (const std::string& word : command.remaining())
        if (word.size() > 1 && word[0] == '-')
            throw CommandError("unknown option " + word);
    if (!command.remaining().empty())
        throw CommandError("unexpected argument '" + command.remaining().front() + "'");
}

} // namespace

int runCommandLine(int argc, char** argv) {
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h" || first == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("sorvel %s\n", sorvel::product::kVersionText);
        return 0;
    }

    CLI::App app{"Equalizes audio files with the Sorvel four-band equalizer.", "sorvel"};
    // Calling this without a name removes the parser's own help flag; the top level answers help
    // by hand above. Allowing extras lets an unknown first word get through parsing to the usage
    // message below.
    app.set_help_flag();
    app.allow_extras();

    // The parser writes into these structs through references, so each has to stay alive and in
    // place until its command has run.
    RenderOptions render;
    CLI::App* renderCommand = app.add_subcommand("render", "equalize audio files");
    addRenderOptions(*renderCommand, render);

    InfoOptions info;
    CLI::App* infoCommand =
        app.add_subcommand("info", "describe the built-in engine or a plug-in binary");
    // The empty group hides this from the help text. It collects stray words so that runInfo can
    // refuse them with its own message.
    infoCommand->add_option("extra", info.extra)->group("");
    for (size_t k = 0; k < std::size(kPluginKinds); ++k)
        infoCommand->add_option(kPluginKinds[k].option, info.pluginPaths[k], "this plug-in")
            ->type_name("PATH");
    infoCommand->add_option("--lv2", info.lv2, "an LV2 bundle or URI")->type_name("BUNDLE|URI");
    infoCommand->add_flag("--json", info.json, "names, ranges, defaults, texts, identity as JSON");

    // A list and not a single string, so that a second folder is seen and refused below.
    std::vector<std::string> demoFolder;
    CLI::App* demoCommand = app.add_subcommand("demo", "render the demonstration files");
    demoCommand->add_option("DIR", demoFolder, "folder (demo)");

    ResponseOptions response;
    CLI::App* responseCommand =
        app.add_subcommand("response", "measure a setting's response through the engine");
    addSettingOptions(*responseCommand, response.set, response.preset);
    responseCommand->add_option("--compare", response.compare, "another setting to overlay")
        ->type_name("NAME=VALUE[,...]");
    responseCommand->add_option("--rate", response.rate, "sample rate (44100)")->type_name("HZ");
    responseCommand->add_option("--engine", response.engine, "engine form (stereo64)")
        ->type_name("stereo32|stereo64|mono");
    responseCommand->add_flag("--bands", response.bands, "also each band soloed");
    responseCommand->add_option("--points", response.points, "test frequencies (60)")
        ->type_name("N");
    responseCommand->add_option("--csv", response.csv, "write a table")->type_name("FILE");
    responseCommand->add_option("--json", response.json, "write JSON")->type_name("FILE");
    responseCommand->add_option("--svg", response.svg, "draw an SVG picture")->type_name("FILE");
    responseCommand->add_option("--png", response.png, "draw a PNG picture")->type_name("FILE");
    responseCommand->add_option("--size", response.size, "picture size (900x560)")
        ->type_name("WxH");

    PresetOptions preset;
    CLI::App* presetCommand = app.add_subcommand("preset", "write or show preset files");
    // Parsing fails unless exactly one of save and show is named, so the action fetched further
    // down exists.
    presetCommand->require_subcommand(1);
    CLI::App* saveCommand =
        presetCommand->add_subcommand("save", "write a preset: .fxp for hosts, else JSON");
    saveCommand->add_option("FILE", preset.file, "the preset to write")->required();
    addSettingOptions(*saveCommand, preset.set, preset.preset);
    saveCommand->add_option("--name", preset.name, "the program name")->type_name("TEXT");
    CLI::App* showCommand = presetCommand->add_subcommand("show", "print a preset as JSON");
    showCommand->add_option("FILE", preset.file, "a JSON or .fxp preset")->required();

    DiffOptions diff;
    CLI::App* diffCommand = app.add_subcommand("diff", "null test: compare two audio files");
    diffCommand->add_option("files", diff.files, "A B");
    diffCommand
        ->add_option("--tolerance", diff.tolerance,
                     "pass when the peak difference is "
                     "at most this many dBFS")
        ->type_name("DB");

    std::vector<std::string> words(argv + 1, argv + argc);
    // With an empty filter this lists all declared subcommands; without an argument it lists those
    // found by parsing, which are none yet.
    for (CLI::App* command : app.get_subcommands({})) {
        if (!words.empty() && words[0] == command->get_name()) {
            // The options of `preset save` are declared on save, not on preset, so the value
            // options have to be looked up on the nested command.
            CLI::App* target = command;
            if (command == presetCommand && words.size() > 1)
                for (CLI::App* nested : presetCommand->get_subcommands({}))
                    if (words[1] == nested->get_name())
                        target = nested;
            words = joinOptionValues(*target, words);
        }
    }
    for (CLI::App* command : {renderCommand, infoCommand, demoCommand, responseCommand,
                              presetCommand, saveCommand, showCommand, diffCommand}) {
        // Unknown words are then kept as leftovers instead of raising the parser's own error, and
        // refuseLeftovers words the message.
        command->allow_extras();
        command->set_help_flag("-h,--help", "show this command's options");
    }
    // CLI11 takes a vector of arguments from its back, so the first word has to come last.
    std::reverse(words.begin(), words.end());
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        // Now only the commands met while parsing are listed. For `preset save --help` the nested
        // command's help is printed, with "sorvel preset" as its prefix.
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
        // An error before any command was recognized gets the whole usage; once a command is
        // known, its one-line message says more.
        if (app.get_subcommands().empty()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        throw CommandError(error.what());
    }
    // Parsing also succeeds when there are no words at all or only unknown ones, because extras
    // are allowed.
    if (app.get_subcommands().empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    CLI::App* command = app.get_subcommands().front();
    refuseLeftovers(*command);
    if (command == renderCommand)
        return runRender(render);
    if (command == infoCommand)
        return runInfo(info);
    if (command == demoCommand) {
        if (demoFolder.size() > 1)
            throw CommandError("demo takes at most one folder");
        renderDemo(demoFolder.empty() ? "demo" : demoFolder[0]);
        return 0;
    }
    if (command == responseCommand)
        return runResponse(response);
    if (command == diffCommand)
        return runDiff(diff);
    CLI::App* action = presetCommand->get_subcommands().front();
    // Leftovers are kept by the command that met them, so the nested one needs a check of its own
    // besides the one on preset.
    refuseLeftovers(*action);
    if (action == showCommand)
        return showPreset(preset.file);
    std::vector<NamedControlChange> settings;
    std::string name = preset.name;
    if (!preset.preset.empty()) {
        // Converting keeps the program name unless a new one is given.
        settings = readPreset(preset.preset);
        // loadPreset is asked for the name alone, and only when --name gave none; the settings
        // already came from readPreset.
        if (name.empty())
            name = loadPreset(preset.preset).name;
    }
    // Changes from --set are appended after the preset's, so they come later in the list that is
    // saved.
    for (const NamedControlChange& setting : parseSettings(preset.set))
        settings.push_back(setting);
    savePreset(preset.file, settings, name);
    return 0;
}

} // namespace sorvel::cli
