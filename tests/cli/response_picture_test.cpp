// The response picture, drawn from made-up curves and read back from its
// SVG: curves leave through the floor, every setting has a colour of its
// own, and the legend, images included, stays inside the picture.
#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/response/response.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <set>

namespace sorvel::cli {
namespace {

struct DrawnPath {
    std::string stroke; // "rgb(r%,g%,b%)"
    bool dotted = false;
    std::vector<std::pair<double, double>> points;
    // The short horizontal stroke before a legend label.
    bool legendSample() const {
        return points.size() == 2 && points[0].second == points[1].second &&
               points[1].first - points[0].first == 24.0;
    }
    // Grid lines and the frame: every segment level or upright.
    bool squared() const {
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].first != points[i - 1].first && points[i].second != points[i - 1].second)
                return false;
        return true;
    }
    bool grey() const {
        std::smatch m;
        const std::regex parts(R"(rgb\(([0-9.]+)%,([0-9.]+)%,([0-9.]+)%\))");
        return std::regex_match(stroke, m, parts) && m[1] == m[2] && m[2] == m[3];
    }
};

std::vector<DrawnPath> strokedPaths(const std::vector<unsigned char>& svg) {
    const std::string text(svg.begin(), svg.end());
    const std::regex path(R"re(<path style="fill:none;([^"]*)" d="([^"]*)")re");
    std::vector<DrawnPath> paths;
    for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
        DrawnPath drawn;
        const std::string style = (*it)[1], data = (*it)[2];
        std::smatch stroke;
        if (std::regex_search(style, stroke, std::regex(R"(stroke:(rgb\([^)]*\)))")))
            drawn.stroke = stroke[1];
        drawn.dotted = style.find("stroke-dasharray:1.5,3") != std::string::npos;
        const std::regex point(R"([ML] (-?[0-9.e+-]+) (-?[0-9.e+-]+))");
        for (std::sregex_iterator p(data.begin(), data.end(), point), pend; p != pend; ++p)
            drawn.points.emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
        paths.push_back(drawn);
    }
    return paths;
}

// A setting whose level falls from +6 dB to -90 dB and whose images are
// absent (-inf) at the first frequency and below the floor after.
ResponseCurve fallingCurve(const std::string& label, double offset) {
    ResponseCurve curve{label, "all", defaultControls(), {}};
    const double levels[] = {6, 0, -30, -59, -75, -90};
    double hz = 20.0;
    for (size_t i = 0; i < std::size(levels); ++i, hz *= 3.0)
        curve.points.push_back({hz, levels[i] + offset, 0.0,
                                i == 0 ? -std::numeric_limits<double>::infinity() : -80.0});
    return curve;
}

ResponseRequest pictureRequest(int width, int height, size_t settings) {
    ResponseRequest request;
    request.width = width;
    request.height = height;
    for (size_t i = 0; i < settings; ++i)
        request.curves.push_back({"Bass=0." + std::to_string(i) + ",High=0.25,HighF=0.75", {}});
    return request;
}

std::vector<ResponseCurve> curvesFor(const ResponseRequest& request) {
    std::vector<ResponseCurve> curves;
    for (size_t i = 0; i < request.curves.size(); ++i)
        curves.push_back(fallingCurve(request.curves[i].label, 0.01 * double(i)));
    return curves;
}

TEST(ResponsePicture, CurvesLeaveThroughTheFloorAndSettingsKeepTheirOwnColours) {
    const ResponseRequest request = pictureRequest(900, 700, 12);
    ASSERT_NO_THROW(checkPictureRoom(request));
    const std::vector<DrawnPath> paths =
        strokedPaths(responsePicture(curvesFor(request), request, PictureFormat::Svg));
    double floor = 0; // where the vertical grid lines end
    for (const DrawnPath& path : paths)
        if (path.grey() && path.points.size() == 2 && path.points[0].first == path.points[1].first)
            floor = std::max({floor, path.points[0].second, path.points[1].second});
    ASSERT_GT(floor, 0);

    std::set<std::string> levelColours;
    size_t legendSamples = 0, dottedLegend = 0, below = 0;
    for (const DrawnPath& path : paths) {
        if (path.legendSample()) {
            ++legendSamples;
            dottedLegend += path.dotted;
            for (const auto& [x, y] : path.points) {
                EXPECT_LE(x, request.width);
                EXPECT_LE(y, request.height);
            }
        }
        if (path.squared())
            continue;
        if (!path.dotted)
            levelColours.insert(path.stroke);
        for (const auto& [x, y] : path.points) {
            EXPECT_NE(y, floor) << path.stroke; // nothing is drawn along the floor
            below += y > floor;
        }
    }
    EXPECT_GT(below, 0u);
    EXPECT_EQ(levelColours.size(), request.curves.size()) << ::testing::PrintToString(levelColours);
    EXPECT_EQ(legendSamples, request.curves.size() + 1); // the settings and the images
    EXPECT_EQ(dottedLegend, 1u);
    releasePictureResources();
}

// However many settings there are, the legend fits or the size is refused
// before anything is measured; the smallest size allowed is readable.
TEST(ResponsePicture, TheLegendFitsOrTheSizeIsRefused) {
    struct Case {
        int width, height;
        size_t settings;
        bool bands, fits;
    };
    const Case cases[] = {
        {400, 300, 1, true, true},  {400, 300, 3, true, true},   {400, 300, 13, false, false},
        {900, 560, 13, true, true}, {900, 560, 80, true, false}, {4000, 560, 80, true, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::to_string(tc.width) + "x" + std::to_string(tc.height) + ", " +
                     std::to_string(tc.settings) + " settings");
        ResponseRequest request = pictureRequest(tc.width, tc.height, tc.settings);
        request.bands = tc.bands;
        if (!tc.fits) {
            EXPECT_THROW(checkPictureRoom(request), CommandError);
            continue;
        }
        ASSERT_NO_THROW(checkPictureRoom(request));
        for (const DrawnPath& path :
             strokedPaths(responsePicture(curvesFor(request), request, PictureFormat::Svg)))
            if (path.legendSample())
                for (const auto& [x, y] : path.points) {
                    EXPECT_LE(x, tc.width);
                    EXPECT_LE(y, tc.height);
                }
    }
    releasePictureResources();
}

TEST(ResponsePicture, LevelLabelsSayDecibels) {
    const std::pair<double, const char*> cases[] = {
        {0.0, "0 dB"}, {-0.0, "0 dB"}, {6.0, "+6 dB"}, {-60.0, "-60 dB"}, {12.0, "+12 dB"}};
    for (const auto& [db, label] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(levelAxisLabel(db), label);
    }
}

} // namespace
} // namespace sorvel::cli
