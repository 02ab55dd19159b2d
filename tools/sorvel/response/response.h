// `sorvel response`: the magnitude and phase a setting gives, measured by
// running the real engine with stepped sines, plus the images its holds make.
#pragma once

#include "engine/controls.h"
#include "tools/sorvel/render/render_request.h"

#include <string>
#include <vector>

namespace sorvel::cli {

struct CurveSetting {
    std::string label;
    std::vector<NamedControlChange> settings; // applied in order over the defaults
};

struct ResponseRequest {
    std::vector<CurveSetting> curves;
    int sampleRate = 44100;
    EngineProcessor processor = EngineProcessor::Stereo32;
    int points = 60;
    bool bands = false; // each band soloed as well
    int width = 900, height = 560;
    std::string csvPath, jsonPath, svgPath, pngPath; // none: CSV on standard output; "-" too
    bool force = false;                              // replace read-only outputs
};

struct ResponsePoint {
    double frequency; // Hz, a whole number: the window holds whole periods
    double levelDb;   // the fundamental, relative to the input sine
    double phaseDegrees;
    double imagesDb; // everything else in the output, relative to the input sine
};

struct ResponseCurve {
    std::string label;
    std::string band; // "all", or the band soloed
    ControlSet controls;
    std::vector<ResponsePoint> points;
};

// One sine per frequency (measurement::testFrequencies) through a fresh
// engine of `processor`.
std::vector<ResponsePoint> measureResponse(const ControlSet& controls, int sampleRate,
                                           EngineProcessor processor,
                                           const std::vector<double>& frequencies);

std::vector<ResponseCurve> measureCurves(const ResponseRequest& request);

std::string responseCsv(const std::vector<ResponseCurve>& curves);
std::string responseJson(const std::vector<ResponseCurve>& curves, const ResponseRequest& request);

// A level axis label: "+6 dB", "0 dB", "-60 dB".
std::string levelAxisLabel(double db);

// Refuses a picture size too small for a readable plot beside the legend
// the request's settings need; known before anything is measured.
void checkPictureRoom(const ResponseRequest& request);

enum class PictureFormat { Svg, Png };
// The curves drawn with cairo: log frequency, dB, grid, labels, legend.
std::vector<unsigned char> responsePicture(const std::vector<ResponseCurve>& curves,
                                           const ResponseRequest& request, PictureFormat format);

// Once no more pictures will be drawn in this process.
void releasePictureResources();

int runResponseCommand(const ResponseRequest& request);

} // namespace sorvel::cli
