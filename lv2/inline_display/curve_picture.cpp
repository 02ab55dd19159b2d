/*
 * Paints a measured response into an ARGB32 buffer. drawResponseCurve lays down ground and grid,
 * then for each column turns x into a frequency, interpolates the level there with levelAt and
 * paints the row rowOfLevel gives. Grid and curve share that row mapping, and columnOfFrequency
 * inverts columnFrequency, so the two line up.
 */
#include "lv2/inline_display/curve_picture.h"

#include <cmath>
#include <initializer_list>

namespace sorvel::lv2 {
namespace {

constexpr uint32_t kGround = 0xff1a1d21;
constexpr uint32_t kGrid = 0xff343a42;
constexpr uint32_t kZeroLine = 0xff5a626c;
constexpr double kLeftHz = 20.0;
constexpr double kDecades = 3.0; // 20 Hz to 20 kHz

double columnFrequency(int column, int width) {
    const double across = width > 1 ? double(column) / double(width - 1) : 0.0;
    return kLeftHz * std::pow(10.0, kDecades * across);
}

// Rounds to the nearest column: 1000 Hz at width 301 gives log10(50) / 3 * 300 = 169.9, so column
// 170.
int columnOfFrequency(double frequency, int width) {
    return int(std::lround(std::log10(frequency / kLeftHz) / kDecades * double(width - 1)));
}

// The curve's level at `frequency`, straight between measured points on the
// log-frequency axis; false beyond the measured range.
bool levelAt(const ResponseCurve& curve, double frequency, double& levelDb) {
    // The 0.1 % slack keeps a column whose computed frequency misses an end point by rounding; the
    // clamp on `across` then holds it at that end's level.
    if (frequency < curve.frequency[0] * 0.999 ||
        frequency > curve.frequency[kCurvePoints - 1] * 1.001)
        return false;
    int upper = 1;
    while (upper < kCurvePoints - 1 && curve.frequency[upper] < frequency)
        ++upper;
    const double low = std::log(curve.frequency[upper - 1]);
    const double high = std::log(curve.frequency[upper]);
    double across = (std::log(frequency) - low) / (high - low);
    across = across < 0.0 ? 0.0 : (across > 1.0 ? 1.0 : across);
    levelDb = curve.levelDb[upper - 1] + (curve.levelDb[upper] - curve.levelDb[upper - 1]) * across;
    return true;
}

void drawGrid(int width, int height, uint32_t* pixels) {
    for (int i = 0; i < width * height; ++i)
        pixels[i] = kGround;
    for (double decibels = -12.0; decibels <= 12.0; decibels += 6.0) {
        const int row = rowOfLevel(decibels, height);
        for (int x = 0; x < width; ++x)
            pixels[row * width + x] = decibels == 0.0 ? kZeroLine : kGrid;
    }
    // Only ground pixels are painted over, so the horizontal lines stay unbroken and the zero line
    // keeps its colour.
    for (double frequency : {100.0, 1000.0, 10000.0}) {
        const int column = columnOfFrequency(frequency, width);
        for (int y = 0; y < height; ++y)
            if (pixels[y * width + column] == kGround)
                pixels[y * width + column] = kGrid;
    }
}

} // namespace

int rowOfLevel(double levelDb, int height) {
    // At height 37, 0 dB falls on row 18 and +6 dB on row 12; +24 dB would be row -6 and is held
    // at row 0.
    const double fromTop = (kPictureRangeDb - levelDb) / (2.0 * kPictureRangeDb);
    const long row = std::lround(fromTop * double(height - 1));
    return int(row < 0 ? 0 : (row >= height ? height - 1 : row));
}

void drawResponseCurve(const ResponseCurve& curve, int width, int height, uint32_t* pixels) {
    drawGrid(width, height, pixels);
    // Rows are never negative, so -1 can mark that no curve precedes this column; after a gap the
    // line starts again with a single pixel.
    int previousRow = -1;
    for (int x = 0; x < width; ++x) {
        double levelDb = 0.0;
        if (!levelAt(curve, columnFrequency(x, width), levelDb)) {
            previousRow = -1;
            continue;
        }
        const int row = rowOfLevel(levelDb, height);
        // Joined to the previous column, so steep slopes stay one line.
        const int from = previousRow < 0 ? row : (previousRow < row ? previousRow : row);
        const int to = previousRow < 0 ? row : (previousRow > row ? previousRow : row);
        for (int y = from; y <= to; ++y)
            pixels[y * width + x] = kCurveColour;
        previousRow = row;
    }
}

} // namespace sorvel::lv2
