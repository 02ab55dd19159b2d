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

class ResponseCommand final : public Command {
public:
    CLI::App& declare(CLI::App& app) override {
        CLI::App* response =
            app.add_subcommand("response", "measure a setting's response through the engine");
        addSettingOptions(*response, set_, preset_);
        response->add_option("--compare", compare_, "another setting to overlay")
            ->type_name("NAME=VALUE[,...]");
        response->add_option("--rate", rate_, "sample rate (44100)")->type_name("HZ");
        response->add_option("--engine", engine_, "engine form (stereo64)")
            ->type_name("stereo32|stereo64|mono");
        response->add_flag("--bands", bands_, "also each band soloed");
        response->add_option("--points", points_, "test frequencies (60)")->type_name("N");
        response->add_option("--csv", csv_, "write a table")->type_name("FILE");
        response->add_option("--json", json_, "write JSON")->type_name("FILE");
        response->add_option("--svg", svg_, "draw an SVG picture")->type_name("FILE");
        response->add_option("--png", png_, "draw a PNG picture")->type_name("FILE");
        response->add_option("--size", size_, "picture size (900x560)")->type_name("WxH");
        response->add_flag("--force", force_, "replace read-only output files");
        return *response;
    }

    int run(CLI::App&) override {
        ResponseRequest r;
        r.curves = curves();
        if (!rate_.empty())
            r.sampleRate = int(parseUnsigned(rate_, "--rate", 768000));
        if (r.sampleRate < 8000)
            throw CommandError("bad value for --rate: at least 8000 Hz");
        if (!engine_.empty())
            r.processor = parseEngineProcessor(engine_);
        if (!points_.empty())
            r.points = int(parseUnsigned(points_, "--points", 2000));
        if (r.points < 2)
            throw CommandError("bad value for --points: at least 2");
        if (!size_.empty()) {
            const size_t x = size_.find('x');
            if (x == std::string::npos)
                throw CommandError("bad value for --size: '" + size_ + "' (expected WxH)");
            r.width = int(parseUnsigned(size_.substr(0, x), "--size", 8000));
            r.height = int(parseUnsigned(size_.substr(x + 1), "--size", 8000));
            if (r.width < 200 || r.height < 150)
                throw CommandError("bad value for --size: at least 200x150");
        }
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
        CurveSetting base{set_.empty() && preset_.empty() ? "default" : "", {}};
        if (!preset_.empty())
            base.settings = readPreset(preset_), base.label = preset_;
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

std::unique_ptr<Command> makeResponseCommand() {
    return std::make_unique<ResponseCommand>();
}

} // namespace sorvel::cli
