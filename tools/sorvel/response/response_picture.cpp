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
const Colour kLegendGrey{0.3, 0.3, 0.3};

// Past the palette, hues a golden angle apart, alternately darker: no two
// settings share a colour, however many are compared.
Colour settingColour(size_t index) {
    if (index < std::size(kPalette))
        return kPalette[index];
    const size_t beyond = index - std::size(kPalette);
    const double hue = std::fmod(0.1 + 0.6180339887498949 * double(beyond), 1.0) * 6.0;
    const double value = beyond % 2 == 0 ? 0.85 : 0.55, chroma = value * 0.8;
    const double second = chroma * (1.0 - std::fabs(std::fmod(hue, 2.0) - 1.0));
    const double base = value - chroma;
    const double rgb[6][3] = {{chroma, second, 0}, {second, chroma, 0}, {0, chroma, second},
                              {0, second, chroma}, {second, 0, chroma}, {chroma, 0, second}};
    const double* sector = rgb[std::min(int(hue), 5)];
    return {base + sector[0], base + sector[1], base + sector[2]};
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

struct LineStyle {
    const double* dashes;
    int count;
    double width;
};

const double kDots[] = {1.5, 3.0};
const LineStyle kImagesStyle{kDots, 2, 1.0};

const LineStyle& bandStyle(const std::string& band) {
    static const double kLong[] = {9.0, 4.0}, kDashDot[] = {7.0, 3.0, 1.5, 3.0},
                        kShort[] = {3.5, 3.0}, kDashDotDot[] = {7.0, 3.0, 1.5, 3.0, 1.5, 3.0};
    static const LineStyle kStyles[] = {{nullptr, 0, 2.2},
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

// Sizes in points. The legend is laid out from a generous estimate of each
// label's width, not the font's, so the layout checked before measuring is
// the one drawn whatever font the system supplies; a label that still
// overflows its room is shortened.
constexpr double kTop = 40.0, kLeft = 64.0, kRight = 20.0;
constexpr double kBelowPlot = 44.0; // frequency labels and the axis title
constexpr double kLegendRow = 16.0, kLegendGap = 12.0;
constexpr double kSample = 24.0, kSampleGap = 4.0, kEntryGap = 18.0;
constexpr double kFontSize = 11.0, kGlyphWidth = 0.66; // of the font size, sans-serif
constexpr double kSmallestPlot = 120.0;

double labelAllowance(const std::string& label) {
    size_t glyphs = 0;
    for (const char c : label)
        glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80; // UTF-8 lead bytes
    return double(glyphs) * kFontSize * kGlyphWidth;
}

struct LegendEntry {
    std::string label;
    Colour colour;
    LineStyle style;
    double x = 0, y = 0, textRoom = 0; // placed by layOut
};

struct Layout {
    double plotHeight;
    std::vector<LegendEntry> legend;
};

// The settings by colour, then the images' dots, then the bands by dash.
std::vector<LegendEntry> legendEntries(const std::vector<std::string>& settings, bool bands) {
    std::vector<LegendEntry> entries;
    for (size_t i = 0; i < settings.size(); ++i)
        entries.push_back({settings[i], settingColour(i), bandStyle("all")});
    entries.push_back({"images", kLegendGrey, kImagesStyle});
    if (bands)
        for (const char* band : {"High", "HMid", "LMid", "Bass"})
            entries.push_back({std::string(band) + " alone", kLegendGrey, bandStyle(band)});
    return entries;
}

// Entries flow left to right and wrap; one wider than a whole row gets the
// row and is shortened when drawn.
Layout layOut(std::vector<LegendEntry> entries, double width, double height) {
    const double rowStart = kLeft, rowEnd = width - kRight;
    double x = rowStart;
    int rows = 1;
    for (LegendEntry& entry : entries) {
        const double room = kSample + kSampleGap + labelAllowance(entry.label);
        if (x > rowStart && x + room > rowEnd)
            x = rowStart, ++rows;
        entry.x = x;
        entry.y = rows;
        entry.textRoom = std::min(labelAllowance(entry.label), rowEnd - x - kSample - kSampleGap);
        x += room + kEntryGap;
    }
    const double legendHeight = kLegendGap + rows * kLegendRow;
    const double plotHeight = height - kTop - kBelowPlot - legendHeight;
    for (LegendEntry& entry : entries)
        entry.y = kTop + plotHeight + kBelowPlot + kLegendGap + entry.y * kLegendRow - 4.0;
    return {plotHeight, entries};
}

std::vector<std::string> settingLabels(const std::vector<ResponseCurve>& curves) {
    std::vector<std::string> settings;
    for (const ResponseCurve& curve : curves)
        if (curve.band == "all")
            settings.push_back(curve.label);
    return settings;
}

struct Frame {
    double left, top, width, height;
    double lowHz, highHz, lowDb, highDb;

    double x(double hz) const {
        return left + width * std::log10(hz / lowHz) / std::log10(highHz / lowHz);
    }
    // Not clamped: what lies outside the range is drawn beyond the plot and
    // cut off by its clip, so a curve leaves through the floor where it
    // crosses it instead of running along it.
    double y(double db) const {
        return top + height * (highDb - std::clamp(db, -1e6, 1e6)) / (highDb - lowDb);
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
    cairo_set_font_size(cr, kFontSize);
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
        const std::string label = levelAxisLabel(db);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, f.left - extents.width - 6, f.y(db) + 4);
        cairo_show_text(cr, label.c_str());
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_stroke(cr);
}

// A value that is not finite (no images at all: -inf dB) lifts the pen.
void drawCurve(cairo_t* cr, const Frame& f, const ResponseCurve& curve, bool images) {
    bool penDown = false;
    for (const ResponsePoint& p : curve.points) {
        const double db = images ? p.imagesDb : p.levelDb;
        if (!std::isfinite(db)) {
            penDown = false;
            continue;
        }
        if (penDown)
            cairo_line_to(cr, f.x(p.frequency), f.y(db));
        else
            cairo_move_to(cr, f.x(p.frequency), f.y(db));
        penDown = true;
    }
    cairo_stroke(cr);
}

// The label as far as it fits in `room`, with an ellipsis when shortened.
std::string fitted(cairo_t* cr, const std::string& label, double room) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, label.c_str(), &extents);
    if (extents.x_advance <= room)
        return label;
    std::string text = label;
    while (!text.empty()) {
        do
            text.pop_back();
        while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80);
        const std::string shortened = text + "\u2026";
        cairo_text_extents(cr, shortened.c_str(), &extents);
        if (extents.x_advance <= room)
            return shortened;
    }
    return "";
}

void drawLegend(cairo_t* cr, const std::vector<LegendEntry>& legend) {
    cairo_set_font_size(cr, kFontSize);
    for (const LegendEntry& entry : legend) {
        cairo_set_source_rgb(cr, entry.colour.r, entry.colour.g, entry.colour.b);
        cairo_set_dash(cr, entry.style.dashes, entry.style.count, 0);
        cairo_set_line_width(cr, entry.style.width);
        cairo_move_to(cr, entry.x, entry.y - 4);
        cairo_line_to(cr, entry.x + kSample, entry.y - 4);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, entry.x + kSample + kSampleGap, entry.y);
        cairo_show_text(cr, fitted(cr, entry.label, entry.textRoom).c_str());
    }
}

// Grid lines at least 18 points apart, so their labels never overlap.
double levelStep(double lowDb, double highDb, double plotHeight) {
    for (const double step : {6.0, 12.0, 24.0, 48.0})
        if (plotHeight * step / (highDb - lowDb) >= 18.0)
            return step;
    return 96.0;
}

void draw(cairo_t* cr, const std::vector<ResponseCurve>& curves, const ResponseRequest& request) {
    const double width = request.width, height = request.height;
    const std::vector<std::string> settings = settingLabels(curves);
    const Layout layout =
        layOut(legendEntries(settings, curves.size() > settings.size()), width, height);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);

    double lowest = 0.0, highest = 0.0;
    for (const ResponseCurve& curve : curves)
        for (const ResponsePoint& p : curve.points) {
            for (const double db : {p.levelDb, p.imagesDb})
                if (std::isfinite(db))
                    lowest = std::min(lowest, db);
            if (std::isfinite(p.levelDb))
                highest = std::max(highest, p.levelDb);
        }
    // Images can sit far down; the floor is -60 dB, and what lies below it
    // leaves the plot.
    const double coarsest = 6.0;
    const double lowDb = std::max(-60.0, std::floor((lowest - 1.0) / coarsest) * coarsest);
    const double highDb = std::ceil((highest + 1.0) / coarsest) * coarsest;
    const double dbStep = levelStep(lowDb, highDb, layout.plotHeight);
    Frame f{kLeft,
            kTop,
            width - kLeft - kRight,
            layout.plotHeight,
            10.0,
            request.sampleRate / 2.0,
            std::floor(lowDb / dbStep) * dbStep,
            std::ceil(highDb / dbStep) * dbStep};
    drawGrid(cr, f, dbStep);

    char title[96];
    std::snprintf(title, sizeof title, "Sorvel response at %d Hz", request.sampleRate);
    cairo_set_font_size(cr, 14.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, f.left, 24);
    cairo_show_text(cr, title);
    cairo_set_font_size(cr, kFontSize);
    cairo_move_to(cr, f.left + f.width / 2 - 30, f.top + f.height + 34);
    cairo_show_text(cr, "frequency (Hz)");
    cairo_save(cr);
    cairo_move_to(cr, 14, f.top + f.height / 2 + 20);
    cairo_rotate(cr, -1.5707963267948966); // a quarter turn, reading upwards
    cairo_show_text(cr, "level (dB)");
    cairo_restore(cr);

    // Colour tells the settings apart, the dash pattern the soloed bands.
    cairo_save(cr);
    cairo_rectangle(cr, f.left, f.top, f.width, f.height);
    cairo_clip(cr);
    // Each setting's curve comes first, its soloed bands after it; two
    // settings with the same label still get colours of their own.
    size_t setting = 0, settingsSeen = 0;
    for (const ResponseCurve& curve : curves) {
        if (curve.band == "all")
            setting = settingsSeen++;
        const Colour c = settingColour(setting);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        const LineStyle& style = bandStyle(curve.band);
        cairo_set_line_width(cr, style.width);
        cairo_set_dash(cr, style.dashes, style.count, 0);
        drawCurve(cr, f, curve, false);
        if (curve.band == "all") {
            cairo_set_line_width(cr, kImagesStyle.width);
            cairo_set_dash(cr, kImagesStyle.dashes, kImagesStyle.count, 0);
            drawCurve(cr, f, curve, true);
        }
    }
    cairo_restore(cr);
    drawLegend(cr, layout.legend);
}

} // namespace

std::string levelAxisLabel(double db) {
    if (std::fabs(db) < 0.5) // "+0" reads as a gain
        return "0 dB";
    char text[16];
    std::snprintf(text, sizeof text, "%+.0f dB", db);
    return text;
}

void checkPictureRoom(const ResponseRequest& request) {
    std::vector<std::string> settings;
    for (const CurveSetting& curve : request.curves)
        settings.push_back(curve.label);
    const Layout layout =
        layOut(legendEntries(settings, request.bands), request.width, request.height);
    if (layout.plotHeight < kSmallestPlot)
        throw CommandError(
            "a " + std::to_string(request.width) + "x" + std::to_string(request.height) +
            " picture has no room for the curves beside a legend of " +
            std::to_string(layout.legend.size()) + " entries; make it larger with --size");
}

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
