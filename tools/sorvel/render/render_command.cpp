/*
 * Turns the command line of `sorvel render` into a RenderRequest and passes it to the back end
 * that suits it. CLI11 first stores the raw text in a RenderOptions; renderRequest then parses
 * each value and refuses options that do not go together. After that the request either goes to
 * the batch renderer as a template for many inputs, or receives its two paths and resolved
 * automation and is dispatched once. One table of plug-in kinds drives the options, the path slots
 * and the wording of the errors, so they all follow its order.
 */
#include "tools/sorvel/render/render_command.h"

#include "tools/hostcore/control_arguments.h"
#include "tools/sorvel/batch/batch.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/command_line/option_values.h"
#include "tools/sorvel/command_line/setting_options.h"
#include "tools/sorvel/files/audio_file.h"
#include "tools/sorvel/files/output_format.h"
#include "tools/sorvel/presets/preset_file.h"
#include "tools/sorvel/render/automation_file.h"
#include "tools/sorvel/render/plugin_kinds.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

// The same range feeds the help text and the parser. Its top, 1048576, fits an int, which the cast
// in renderRequest relies on.
constexpr WholeNumberRange kBlockSizes{1, 1 << 20};
constexpr WholeNumberRange kJobCounts{1, 256};

} // namespace

// The first name gets no separator, the last one the conjunction and those between a comma: three
// names read "a, b and c", two read "a and b". Testing the first position before the last lets a
// single name stand alone; an empty list gives an empty string.
std::string listOfKinds(const std::vector<std::string>& names, const char* conjunction) {
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0                  ? ""
                 : i + 1 == names.size() ? std::string(" ") + conjunction + " "
                                         : ", ") +
                names[i];
    return list;
}

// Follows the order of the table. --au is not in it, so a caller that needs it adds it.
std::vector<std::string> pluginOptions() {
    std::vector<std::string> names;
    for (const PluginKind& kind : kPluginKinds)
        names.emplace_back(kind.host.option);
    return names;
}

namespace {

// The text values of every option, as CLI11 fills them; each is checked with
// the tool's own messages once parsing is done.
struct RenderOptions {
    // Two paths, IN and OUT, without --out-dir; with it, every entry is an input.
    std::vector<std::string> files;
    std::vector<std::string> set, setAt;
    // An empty string means that the option was not given, and the default in RenderRequest then
    // stays.
    std::string block, srand, engine, noise, precision, preset, automation, outDir, jobs, format;
    // Slot k belongs to kPluginKinds[k]; registration and lookup both depend on this shared index.
    std::string pluginPaths[std::size(kPluginKinds)];
    bool audioUnit = false, force = false;
};

// CLI11 keeps references to the members of `o` and writes to them while parsing, so `o` must stay
// alive and in place until then.
void addRenderOptions(CLI::App& render, RenderOptions& o) {
    render.add_option("files", o.files, "IN OUT, or IN... with --out-dir");
    addSettingOptions(render, o.set, o.preset);
    render.add_option("--set-at", o.setAt, "change a control at a frame")
        ->type_name("FRAME:NAME=VALUE");
    render.add_option("--automation", o.automation, "JSON control changes at frames or seconds")
        ->type_name("FILE");
    render.add_option("--block", o.block, "frames per block, " + kBlockSizes.text() + " (512)")
        ->type_name("N");
    render.add_option("--srand", o.srand, "seed rand() before the noise seeding")->type_name("N");
    render.add_flag("--force", o.force, "replace a read-only OUT");
    render
        .add_option("--format", o.format,
                    "write OUT in this format (" + outputFormatNames() +
                        "); default: the one its extension names, WAV without one")
        ->type_name("NAME");
    render.add_option("--engine", o.engine, "built-in engine form")
        ->type_name("stereo32|stereo64|mono");
    render.add_option("--noise", o.noise, "built-in engine noise states")->type_name("S1[,S2...]");
    for (size_t k = 0; k < std::size(kPluginKinds); ++k)
        render
            .add_option(kPluginKinds[k].host.option, o.pluginPaths[k],
                        "render through this plug-in")
            ->type_name("PATH");
    render.add_flag("--au", o.audioUnit, "render through the Audio Unit front end");
    render.add_option("--precision", o.precision, "plug-in processing precision")
        ->type_name("single|double");
    render.add_option("--out-dir", o.outDir, "render every IN into DIR under its own name")
        ->type_name("DIR");
    render
        .add_option("--jobs", o.jobs,
                    "files rendered at once with --out-dir, " + kJobCounts.text() + " (1)")
        ->type_name("N");
}

// The request and the checks that do not depend on the input files.
RenderRequest renderRequest(const RenderOptions& o) {
    RenderRequest r;
    // Preset settings go in first and --set values behind them, so an explicit value comes later
    // in the list than the preset's for the same control.
    if (!o.preset.empty())
        r.settings = readPreset(o.preset);
    for (const NamedControlChange& setting : parseSettings(o.set))
        r.settings.push_back(setting);
    for (const std::string& text : o.setAt)
        r.timedSettings.push_back(hostcore::parseSetAtArgument(text));
    if (!o.block.empty())
        r.blockSize = int(parseUnsigned(o.block, "--block", kBlockSizes));
    // The upper limit is UINT_MAX so that the cast to unsigned cannot drop bits.
    if (!o.srand.empty())
        r.srandSeed = unsigned(parseUnsigned(o.srand, "--srand", {0, UINT_MAX}));
    if (!o.engine.empty())
        r.processor = parseEngineProcessor(o.engine);
    if (!o.noise.empty())
        r.noiseStates = parseNoiseStates(o.noise);
    if (!o.precision.empty())
        r.precision = parsePrecision(o.precision);
    r.force = o.force;
    if (!o.format.empty())
        r.format = chooseOutputFormat("", o.format).name;
    r.audioUnit = o.audioUnit;
    // With several paths given the last one would stay here, but the count below refuses that
    // request.
    for (size_t k = 0; k < std::size(kPluginKinds); ++k)
        if (!o.pluginPaths[k].empty()) {
            r.plugin = &kPluginKinds[k];
            r.pluginPath = o.pluginPaths[k];
        }

    // Counts the front ends asked for: --au adds one and so does each plug-in path, so a path
    // together with --au makes 2 and is refused. `hosted` is set by paths alone, which is why
    // --precision is turned down for --au even though the count is 1.
    int plugins = int(r.audioUnit);
    bool hosted = false;
    for (const std::string& path : o.pluginPaths)
        if (!path.empty())
            ++plugins, hosted = true;
    if (plugins > 1) {
        std::vector<std::string> names = pluginOptions();
        names.emplace_back("--au");
        throw CommandError(listOfKinds(names, "and") + " exclude each other");
    }
    if (plugins > 0 && (!o.engine.empty() || !o.noise.empty()))
        throw CommandError("--engine and --noise apply only to the built-in engine");
    if (!o.precision.empty() && !hosted)
        throw CommandError("--precision applies only to " + listOfKinds(pluginOptions(), "and"));
    if ((!r.timedSettings.empty() || !o.automation.empty()) && r.audioUnit)
        throw CommandError("--set-at and --automation do not apply to --au");
    // Read only after the combinations have passed, so a conflict with --au is reported without
    // opening the file.
    if (!o.automation.empty())
        r.automation = readAutomation(o.automation);
    return r;
}

// renderRequest lets at most one of the two front ends through, so the order of these tests does
// not change the outcome; with neither, the built-in engine renders.
void dispatchRender(const RenderRequest& request) {
    if (request.plugin != nullptr)
        return renderWithPlugin(request);
    if (request.audioUnit)
        return renderWithAudioUnit(request);
    renderWithEngine(request);
}

// Failures are thrown as errors; the returned number is the batch's own result, or 0 for a single
// file.
int runRender(const RenderOptions& o) {
    refuseNonFiniteOutput();
    RenderRequest r = renderRequest(o);
    if (!o.jobs.empty() && o.outDir.empty())
        throw CommandError("--jobs applies only with --out-dir");
    if (!o.outDir.empty()) {
        if (o.files.empty())
            throw CommandError("render --out-dir needs at least one input file");
        const int jobs = o.jobs.empty() ? 1 : int(parseUnsigned(o.jobs, "--jobs", kJobCounts));
        // The request still has no input or output path here; the batch gets the file list, the
        // directory and the function that renders one request.
        return renderBatch(r, o.files, o.outDir, jobs, dispatchRender);
    }
    if (o.files.size() != 2)
        throw CommandError("render needs an input and an output file");
    r.inputPath = o.files[0];
    r.outputPath = o.files[1];
    // Follows the paths because changes given in seconds need the input's sample rate to become
    // frames, and precedes the dispatch so that the back end gets the finished request.
    resolveAutomation(r);
    dispatchRender(r);
    return 0;
}

class RenderCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* render = app.add_subcommand("render", "equalize audio files");
        addRenderOptions(*render, options_);
        return *render;
    }

    int run(CLI::App&) override { return runRender(options_); }

private:
    // A member and not a local of declare(), because CLI11 writes to it after declare() has
    // returned and run() reads it later still.
    RenderOptions options_;
};

} // namespace

std::unique_ptr<Command> makeRenderCommand() {
    return std::make_unique<RenderCommand>();
}

} // namespace sorvel::cli
