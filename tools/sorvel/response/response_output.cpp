// The tables `sorvel response` writes, and the command itself.
#include "product/parameters.h"
#include "tools/sorvel/files/whole_file.h"
#include "tools/sorvel/response/response.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace sorvel::cli {
namespace {

const char* formName(EngineForm form) {
    switch (form) {
    case EngineForm::Stereo64:
        return "stereo64";
    case EngineForm::Mono:
        return "mono";
    default:
        return "stereo32";
    }
}

// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string responseCsv(const std::vector<ResponseCurve>& curves) {
    std::string text = "setting,band,frequency_hz,level_db,phase_deg,images_db\n";
    char line[160];
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points) {
            std::snprintf(line, sizeof line, ",%s,%.0f,%.4f,%.3f,%.2f\n", curve.band.c_str(),
                          p.frequency, p.levelDb, p.phaseDegrees, p.imagesDb);
            text += csvField(curve.label) + line;
        }
    return text;
}

std::string responseJson(const std::vector<ResponseCurve>& curves, const ResponseRequest& request) {
    using Json = nlohmann::ordered_json;
    Json list = Json::array();
    for (const ResponseCurve& curve : curves) {
        Json controls = Json::object();
        for (int32_t i = 0; i < kNumParameters; ++i)
            controls[kParameterTable[i].name] = curve.controls.value[i];
        Json points = Json::array();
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
    const Json document = {
        {"sample_rate", request.sampleRate},
        {"engine", formName(request.form)},
        {"method", "stepped sines of amplitude 0.5 through a fresh engine each; after settling, "
                   "the fundamental is read over one second (whole periods) by correlation "
                   "with sine and cosine; images_db is all other output energy"},
        {"curves", list}};
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

int runResponseCommand(const ResponseRequest& request) {
    const std::vector<ResponseCurve> curves = measureCurves(request);
    const bool anyFile = !request.csvPath.empty() || !request.jsonPath.empty() ||
                         !request.svgPath.empty() || !request.pngPath.empty();
    if (!anyFile)
        std::fputs(responseCsv(curves).c_str(), stdout);
    if (!request.csvPath.empty())
        writeWholeFile(request.csvPath, responseCsv(curves));
    if (!request.jsonPath.empty())
        writeWholeFile(request.jsonPath, responseJson(curves, request));
    // Both pictures are drawn before either is written, so the fonts are
    // given back whether or not writing succeeds.
    std::vector<std::pair<std::string, std::vector<unsigned char>>> pictures;
    for (const auto& [path, format] : {std::pair{request.svgPath, PictureFormat::Svg},
                                       std::pair{request.pngPath, PictureFormat::Png}})
        if (!path.empty())
            pictures.emplace_back(path, responsePicture(curves, request, format));
    if (!pictures.empty())
        releasePictureResources();
    for (const auto& [path, bytes] : pictures)
        writeWholeFile(path, bytes.data(), bytes.size());
    return 0;
}

} // namespace sorvel::cli
