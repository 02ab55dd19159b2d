// The response drawn with cairo, as SVG or PNG, written to memory first so
// the file appears whole or not at all.
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/response/response.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace sorvel::cli {
namespace {

struct Colour {
    double r, g, b;
};
// Told apart also by readers with the common colour-vision deficiencies.
const Colour kPalette[] = {{0.00, 0.45, 0.70}, {0.84, 0.37, 0.00}, {0.00, 0.62, 0.45},
                           {0.80, 0.47, 0.65}, {0.34, 0.71, 0.91}, {0.90, 0.62, 0.00},
                           {0.35, 0.35, 0.35}, {0.94, 0.89, 0.26}};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct BandStyle {
    const double* dashes;
    int count;
    double width;
};

const BandStyle& bandStyle(const std::string& band) {
    static const double kLong[] = {9.0, 4.0}, kDashDot[] = {7.0, 3.0, 1.5, 3.0},
                        kShort[] = {3.5, 3.0}, kDashDotDot[] = {7.0, 3.0, 1.5, 3.0, 1.5, 3.0};
    static const BandStyle kStyles[] = {{nullptr, 0, 2.2},
                                        {kLong, 2, 1.3},
                                        {kDashDot, 4, 1.3},
                                        {kShort, 2, 1.3},
                                        {kDashDotDot, 6, 1.3}};
    const char* const names[] = {"High", "HMid", "LMid", "Bass"};
    for (int i = 0; i < 4; ++i)
        if (band == names[i])
            return kStyles[i + 1];
    return kStyles[0];
}

struct Frame {
    double left, top, width, height;
    double lowHz, highHz, lowDb, highDb;

    double x(double hz) const {
        return left + width * std::log10(hz / lowHz) / std::log10(highHz / lowHz);
    }
    double y(double db) const {
        return top + height * (highDb - std::clamp(db, lowDb, highDb)) / (highDb - lowDb);
    }
};

std::string frequencyLabel(double hz) {
    char text[16];
    if (hz >= 1000.0)
        std::snprintf(text, sizeof text, "%gk", hz / 1000.0);
    else
        std::snprintf(text, sizeof text, "%g", hz);
    return text;
}

void drawGrid(cairo_t* cr, const Frame& f, double dbStep) {
    cairo_set_font_size(cr, 11.0);
    cairo_set_line_width(cr, 1.0);
    for (double decade = 10.0; decade <= f.highHz; decade *= 10.0)
        for (int m = 1; m <= 9; ++m) {
            const double hz = decade * m;
            if (hz < f.lowHz || hz > f.highHz)
                continue;
            const double gray = m == 1 ? 0.75 : 0.9;
            cairo_set_source_rgb(cr, gray, gray, gray);
            cairo_move_to(cr, f.x(hz), f.top);
            cairo_line_to(cr, f.x(hz), f.top + f.height);
            cairo_stroke(cr);
            if (m == 1 || m == 2 || m == 5) {
                const std::string label = frequencyLabel(hz);
                cairo_text_extents_t extents;
                cairo_text_extents(cr, label.c_str(), &extents);
                cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
                cairo_move_to(cr, f.x(hz) - extents.width / 2, f.top + f.height + 16);
                cairo_show_text(cr, label.c_str());
            }
        }
    for (double db = f.lowDb; db <= f.highDb + 1e-9; db += dbStep) {
        const double gray = std::fabs(db) < 1e-9 ? 0.55 : 0.85;
        cairo_set_source_rgb(cr, gray, gray, gray);
        cairo_move_to(cr, f.left, f.y(db));
        cairo_line_to(cr, f.left + f.width, f.y(db));
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof label, "%+.0f", db);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label, &extents);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, f.left - extents.width - 6, f.y(db) + 4);
        cairo_show_text(cr, label);
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_stroke(cr);
}

void drawCurve(cairo_t* cr, const Frame& f, const ResponseCurve& curve, bool images) {
    bool first = true;
    for (const ResponsePoint& p : curve.points) {
        const double db = images ? p.imagesDb : p.levelDb;
        if (first)
            cairo_move_to(cr, f.x(p.frequency), f.y(db));
        else
            cairo_line_to(cr, f.x(p.frequency), f.y(db));
        first = false;
    }
    cairo_stroke(cr);
}

void draw(cairo_t* cr, const std::vector<ResponseCurve>& curves, const ResponseRequest& request) {
    const double width = request.width, height = request.height;
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    double lowest = 0.0, highest = 0.0;
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points) {
            lowest = std::min({lowest, p.levelDb, p.imagesDb});
            highest = std::max(highest, p.levelDb);
        }
    // Images can sit far down; below -60 dB they are drawn on the floor.
    const double dbStep = 6.0;
    Frame f{60.0,
            40.0,
            width - 80.0,
            height - 130.0,
            10.0,
            request.sampleRate / 2.0,
            std::max(-60.0, std::floor((lowest - 1.0) / dbStep) * dbStep),
            std::ceil((highest + 1.0) / dbStep) * dbStep};
    drawGrid(cr, f, dbStep);

    char title[160];
    std::snprintf(title, sizeof title,
                  "Sorvel response, measured at %d Hz (solid: level, dotted: images)",
                  request.sampleRate);
    cairo_set_font_size(cr, 14.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, f.left, 24);
    cairo_show_text(cr, title);
    cairo_set_font_size(cr, 11.0);
    cairo_move_to(cr, f.left + f.width / 2 - 30, f.top + f.height + 34);
    cairo_show_text(cr, "frequency (Hz)");
    cairo_save(cr);
    cairo_move_to(cr, 16, f.top + f.height / 2 + 20);
    cairo_rotate(cr, -1.5707963267948966); // a quarter turn, reading upwards
    cairo_show_text(cr, "level (dB)");
    cairo_restore(cr);

    // Colour tells the settings apart, the dash pattern the soloed bands.
    std::vector<std::string> settings;
    for (const ResponseCurve& curve : curves)
        if (curve.band == "all")
            settings.push_back(curve.label);
    cairo_save(cr);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_clip(cr);
    size_t setting = 0;
    for (const ResponseCurve& curve : curves) {
        if (curve.band == "all")
            setting =
                size_t(std::find(settings.begin(), settings.end(), curve.label) - settings.begin());
        const Colour& c = kPalette[setting % std::size(kPalette)];
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        const BandStyle& style = bandStyle(curve.band);
        cairo_set_line_width(cr, style.width);
        cairo_set_dash(cr, style.dashes, style.count, 0);
        drawCurve(cr, f, curve, false);
        if (curve.band == "all") {
            const double dots[] = {1.5, 3.0};
            cairo_set_line_width(cr, 1.0);
            cairo_set_dash(cr, dots, 2, 0);
            drawCurve(cr, f, curve, true);
        }
    }
    cairo_restore(cr);

    // Legend below the axis label: the settings by colour, then the bands by dash.
    double x = f.left, y = f.top + f.height + 56.0;
    const auto entry = [&](const std::string& label, const Colour& c, const BandStyle& style) {
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        if (x + 30 + extents.x_advance > width - 10 && x > f.left)
            x = f.left, y += 16;
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_dash(cr, style.dashes, style.count, 0);
        cairo_set_line_width(cr, style.width);
        cairo_move_to(cr, x, y - 4);
        cairo_line_to(cr, x + 24, y - 4);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x + 28, y);
        cairo_show_text(cr, label.c_str());
        x += 28 + extents.x_advance + 18;
    };
    for (size_t i = 0; i < settings.size(); ++i)
        entry(settings[i], kPalette[i % std::size(kPalette)], bandStyle("all"));
    if (curves.size() > settings.size())
        for (const char* band : {"High", "HMid", "LMid", "Bass"})
            entry(std::string(band) + " alone", Colour{0.3, 0.3, 0.3}, bandStyle(band));
}

} // namespace

std::vector<unsigned char> responsePicture(const std::vector<ResponseCurve>& curves,
                                           const ResponseRequest& request, PictureFormat format) {
    std::vector<unsigned char> bytes;
    cairo_surface_t* surface =
        format == PictureFormat::Svg
            ? cairo_svg_surface_create_for_stream(appendBytes, &bytes, request.width,
                                                  request.height)
            : cairo_image_surface_create(CAIRO_FORMAT_RGB24, request.width, request.height);
    cairo_t* cr = cairo_create(surface);
    draw(cr, curves, request);
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_status_t written = CAIRO_STATUS_SUCCESS;
    if (format == PictureFormat::Png)
        written = cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    cairo_surface_finish(surface); // SVG: the document's end goes out here
    const cairo_status_t finished = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    for (const cairo_status_t status : {drawn, written, finished})
        if (status != CAIRO_STATUS_SUCCESS)
            throw CommandError(std::string("cannot draw the response: ") +
                               cairo_status_to_string(status));
    return bytes;
}

void releasePictureResources() {
    // cairo and fontconfig cache fonts for the life of the process; handing
    // them back at the end lets leak checkers see only the tool's own memory.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace sorvel::cli
