/*
 * Declares the options of the `response` subcommand and turns what was typed into a
 * ResponseRequest. The work has two stages: declare binds each option to a member of the command
 * object, and run, which must come after parsing, converts those members, builds the list of
 * curves and hands the request to runResponseCommand. Numbers stay text until run, so one outside
 * its range is refused there, before any measuring starts.
 */
#include "tools/sorvel/response/response_command.h"

#include "tools/hostcore/control_arguments.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/command_line/option_values.h"
#include "tools/sorvel/command_line/setting_options.h"
#include "tools/sorvel/presets/preset_file.h"
#include "tools/sorvel/response/response.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace sorvel::cli {
namespace {

constexpr WholeNumberRange kRates{8000, 768000};
constexpr WholeNumberRange kPointCounts{2, 2000};
// Below 400 points the frequency labels run into each other.
constexpr WholeNumberRange kWidths{400, 8000};
constexpr WholeNumberRange kHeights{300, 8000};

// Built from the two ranges and used by both the help and the refusal, so neither drifts from what
// is accepted: "400x300 to 8000x8000".
std::string sizesText() {
    return std::to_string(kWidths.minimum) + "x" + std::to_string(kHeights.minimum) + " to " +
           std::to_string(kWidths.maximum) + "x" + std::to_string(kHeights.maximum);
}

// WxH, each within its range; refused whole, with both ends named.
void parseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    try {
        // The empty message is never shown: the throw only reaches the handler below, as a
        // CommandError from either half does, so each refusal quotes the whole text.
        if (x == std::string::npos)
            throw CommandError("");
        // "1200x700" splits at index 4 into 1200 and 700. Width is stored before height is
        // checked, so after a throw the caller's pair may be half changed.
        width = int(parseUnsigned(text.substr(0, x), "--size", kWidths));
        height = int(parseUnsigned(text.substr(x + 1), "--size", kHeights));
    } catch (const CommandError&) {
        throw CommandError("bad value for --size: '" + text + "' (WxH, from " + sizesText() + ")");
    }
}

class ResponseCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* response =
            app.add_subcommand("response", "measure a setting's response through the engine");
        addSettingOptions(*response, set_, preset_);
        // CLI11 keeps a reference to each bound member and fills it while parsing, so this object
        // must stay alive and in place until then.
        response->add_option("--compare", compare_, "another setting to overlay")
            ->type_name("NAME=VALUE[,...]");
        // The defaults in brackets, here and below, are plain text repeating the initialisers in
        // ResponseRequest; change both together.
        response->add_option("--rate", rate_, "sample rate, " + kRates.text() + " (44100)")
            ->type_name("HZ");
        response->add_option("--engine", engine_, "engine form (stereo32)")
            ->type_name("stereo32|stereo64|mono");
        response->add_flag("--bands", bands_, "also each band soloed");
        response
            ->add_option("--points", points_, "test frequencies, " + kPointCounts.text() + " (60)")
            ->type_name("N");
        response->add_option("--csv", csv_, "write a table")->type_name("FILE");
        response->add_option("--json", json_, "write JSON")->type_name("FILE");
        response->add_option("--svg", svg_, "draw an SVG picture")->type_name("FILE");
        response->add_option("--png", png_, "draw a PNG picture")->type_name("FILE");
        response->add_option("--size", size_, "picture size, " + sizesText() + " (900x560)")
            ->type_name("WxH");
        response->add_flag("--force", force_, "replace read-only output files");
        return *response;
    }

    int run(CLI::App&) override {
        ResponseRequest r;
        r.curves = curves();
        // Empty text means the option was not given, and the default in ResponseRequest stands.
        if (!rate_.empty())
            r.sampleRate = int(parseUnsigned(rate_, "--rate", kRates));
        if (!engine_.empty())
            r.processor = parseEngineProcessor(engine_);
        if (!points_.empty())
            r.points = int(parseUnsigned(points_, "--points", kPointCounts));
        if (!size_.empty())
            parseSize(size_, r.width, r.height);
        r.bands = bands_;
        r.csvPath = csv_;
        r.jsonPath = json_;
        r.svgPath = svg_;
        r.pngPath = png_;
        r.force = force_;
        return runResponseCommand(r);
    }

private:
    // Each curve starts from the defaults; the first is --preset then --set.
    std::vector<CurveSetting> curves() const {
        std::vector<CurveSetting> curves;
        // The label shows where the curve came from: preset P with --set A=1 gives "P A=1".
        // "default" is used only when neither option is present.
        CurveSetting base{set_.empty() && preset_.empty() ? "default" : "", {}};
        if (!preset_.empty())
            base.settings = readPreset(preset_), base.label = preset_;
        // Pushed after the preset's settings because changes apply in order, which lets --set
        // override the preset.
        for (const std::string& text : set_) {
            base.settings.push_back(hostcore::parseSetArgument(text));
            base.label += (base.label.empty() ? "" : " ") + text;
        }
        curves.push_back(base);
        for (const std::string& group : compare_) {
            CurveSetting curve{group, {}};
            size_t start = 0;
            while (true) {
                const size_t comma = group.find(',', start);
                // For "A=1,B=2" the pieces are (0, 3) and then everything from 4. On the last
                // piece comma is npos, and substr cuts the oversized count at the end of the text.
                curve.settings.push_back(
                    hostcore::parseSetArgument(group.substr(start, comma - start)));
                if (comma == std::string::npos)
                    break;
                start = comma + 1;
            }
            curves.push_back(curve);
        }
        return curves;
    }

    std::vector<std::string> set_, compare_;
    std::string preset_, rate_, engine_, points_, csv_, json_, svg_, png_, size_;
    bool bands_ = false, force_ = false;
};

} // namespace

// The class is local to this file, so this is how other code obtains the command.
std::unique_ptr<Command> makeResponseCommand() {
    return std::make_unique<ResponseCommand>();
}

} // namespace sorvel::cli
