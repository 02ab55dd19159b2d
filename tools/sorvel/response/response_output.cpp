// The tables `sorvel response` writes, and the command itself.
#include "product/parameters.h"
#include "tools/sorvel/files/output_file.h"
#include "tools/sorvel/render/control_names.h"
#include "tools/sorvel/render/usable_settings.h"
#include "tools/sorvel/response/response.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <memory>
#include <utility>

namespace sorvel::cli {
namespace {

// The names are those --engine lists. The default branch serves Stereo32, so a new engine form
// needs its own case or the JSON would call it stereo32.
const char* processorName(EngineProcessor processor) {
    switch (processor) {
    case EngineProcessor::Stereo64:
        return "stereo64";
    case EngineProcessor::Mono:
        return "mono";
    default:
        return "stereo32";
    }
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
    // Labels built from --compare often hold commas: "A=1,B=2" must be quoted to remain one
    // column.
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    // A quote inside the field is doubled, so a"b becomes "a""b".
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string responseCsv(const std::vector<ResponseCurve>& curves) {
    std::string text = "setting,band,frequency_hz,level_db,phase_deg,images_db\n";
    // Holds only the band and the numbers. The label can be any length, so it is joined outside
    // this buffer and cannot be cut short.
    char line[160];
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points) {
            // Frequencies are whole numbers of Hz, so printing no decimals loses nothing. A level
            // of minus infinity comes out as -inf.
            std::snprintf(line, sizeof line, ",%s,%.0f,%.4f,%.3f,%.2f\n", curve.band.c_str(),
                          p.frequency, p.levelDb, p.phaseDegrees, p.imagesDb);
            text += csvField(curve.label) + line;
        }
    return text;
}

std::string responseJson(const std::vector<ResponseCurve>& curves, const ResponseRequest& request) {
    using Json = nlohmann::ordered_json;
    // The ordered JSON type keeps keys in insertion order, so the output follows the order written
    // here.
    Json list = Json::array();
    for (const ResponseCurve& curve : curves) {
        Json controls = Json::object();
        // Writes the full parameter table, not just the settings the user changed, so a curve can
        // be reproduced without knowing the defaults.
        for (int32_t i = 0; i < kNumParameters; ++i)
            controls[kParameterTable[i].name] = curve.controls.value[i];
        Json points = Json::array();
        // Each braced list of name and value pairs becomes a JSON object. JSON has no infinity, so
        // the library writes such a level as null where the CSV has -inf.
        for (const ResponsePoint& p : curve.points)
            points.push_back({{"frequency_hz", p.frequency},
                              {"level_db", p.levelDb},
                              {"phase_deg", p.phaseDegrees},
                              {"images_db", p.imagesDb}});
        list.push_back({{"setting", curve.label},
                        {"band", curve.band},
                        {"controls", controls},
                        {"points", points}});
    }
    // The method text is fixed, not derived from the measuring code; a change to how points are
    // measured has to be repeated here.
    const Json document = {
        {"sample_rate", request.sampleRate},
        {"engine", processorName(request.processor)},
        {"method", "stepped sines of amplitude 0.5 through a fresh engine each; after settling, "
                   "the fundamental is read over one second (whole periods) by correlation "
                   "with sine and cosine; images_db is all other output energy"},
        {"curves", list}};
    // Non-ASCII characters are written as they are. Labels come from the command line and may not
    // be valid UTF-8; the replace handler substitutes the bad bytes, where the default one would
    // throw and lose the measurements.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

enum class Product { Csv, Json, Svg, Png };

struct PendingOutput {
    Product product;
    std::unique_ptr<OutputFile> file;
};

// Every control name and value is checked, and every output opened, before
// the first measurement: a mistake in the last --compare or --png costs
// nothing but the message.
std::vector<PendingOutput> prepareOutputs(const ResponseRequest& request) {
    for (const CurveSetting& curve : request.curves) {
        // The result is dropped; the call is made for its checks.
        controlsFromSettings(curve.settings);
        refuseUnusableSettings(curve.settings, {}, request.sampleRate);
    }
    // Needs only the labels and the size, so it runs before any output is opened.
    if (!request.svgPath.empty() || !request.pngPath.empty())
        checkPictureRoom(request);
    std::vector<PendingOutput> outputs;
    // The order is fixed as CSV, JSON, SVG, PNG, whatever the order of the options; empty paths
    // are skipped.
    for (const auto& [path, product] :
         {std::pair{request.csvPath, Product::Csv}, std::pair{request.jsonPath, Product::Json},
          std::pair{request.svgPath, Product::Svg}, std::pair{request.pngPath, Product::Png}})
        if (!path.empty())
            outputs.push_back({product, std::make_unique<OutputFile>(path, request.force)});
    // A separate loop, so that all the OutputFile objects exist before the first is opened.
    for (PendingOutput& output : outputs)
        output.file->open();
    return outputs;
}

} // namespace

// Failures leave as exceptions, so the only value returned is 0.
int runResponseCommand(const ResponseRequest& request) {
    std::vector<PendingOutput> outputs = prepareOutputs(request);
    const std::vector<ResponseCurve> curves = measureCurves(request);
    // With no path given, the table goes to standard output and the loops below have nothing to
    // do.
    if (outputs.empty())
        std::fputs(responseCsv(curves).c_str(), stdout);
    // Both pictures are drawn before either is written, so the fonts are
    // given back whether or not writing succeeds.
    std::vector<std::vector<unsigned char>> contents;
    bool drewPicture = false;
    // Adds exactly one entry to contents per output, in the same order; the writing loop relies on
    // this to pair them by index.
    for (const PendingOutput& output : outputs) {
        if (output.product == Product::Csv || output.product == Product::Json) {
            const std::string text = output.product == Product::Csv ? responseCsv(curves)
                                                                    : responseJson(curves, request);
            contents.emplace_back(text.begin(), text.end());
        } else {
            drewPicture = true;
            contents.push_back(responsePicture(
                curves, request,
                output.product == Product::Svg ? PictureFormat::Svg : PictureFormat::Png));
        }
    }
    // Must follow the last drawing, since it discards the font caches that drawing uses.
    if (drewPicture)
        releasePictureResources();
    // Outputs are committed one by one: if the second fails to write, the first has already been
    // committed.
    for (size_t i = 0; i < outputs.size(); ++i) {
        outputs[i].file->write(contents[i].data(), contents[i].size());
        outputs[i].file->commit();
    }
    return 0;
}

} // namespace sorvel::cli
