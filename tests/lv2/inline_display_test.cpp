// The mixer-strip picture: the measured curve agrees with `sorvel response`,
// lies where the picture's scale puts it, and is measured once per setting.
#include "lv2/inline_display/curve_picture.h"
#include "lv2/inline_display/inline_display.h"
#include "lv2/inline_display/response_curve.h"
#include "product/factory_presets.h"
#include "product/parameters.h"
#include "tests/lv2/loaded_lv2.h"
#include "tests/support/control_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvel::lv2 {
namespace {

const ControlSet& presetControls(const char* name) {
    for (const product::FactoryPreset& preset : product::kFactoryPresets)
        if (std::string(preset.name) == name)
            return preset.controls;
    throw std::runtime_error(name);
}

double levelNear(const ResponseCurve& curve, double frequency) {
    int nearest = 0;
    for (int i = 1; i < kCurvePoints; ++i)
        if (std::abs(std::log(curve.frequency[i] / frequency)) <
            std::abs(std::log(curve.frequency[nearest] / frequency)))
            nearest = i;
    return curve.levelDb[nearest];
}

// Figures from `sorvel response` at 44100 Hz.
TEST(InlineDisplayCurve, AgreesWithTheResponseCommand) {
    struct Case {
        const char* preset;
        double frequency, levelDb;
    };
    const Case cases[] = {
        {"Flat", 100.0, 0.0},     {"Flat", 10000.0, 0.0},     {"Presence", 2049.0, 3.2},
        {"Air", 12083.0, 8.6},    {"Telephone", 1134.0, 5.6}, {"Telephone", 12083.0, -17.9},
        {"Thin Out", 33.0, -2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " at " + std::to_string(c.frequency));
        const ResponseCurve curve = measureResponseCurve(presetControls(c.preset), 44100.0);
        EXPECT_NEAR(levelNear(curve, c.frequency), c.levelDb, 0.6);
    }
}

TEST(InlineDisplayCurve, CoversTheAudibleRangeAtEveryRate) {
    for (double rate : {8000.0, 44100.0, 96000.0, 384000.0}) {
        SCOPED_TRACE(rate);
        const ResponseCurve curve = measureResponseCurve(defaultControls(), rate);
        EXPECT_NEAR(curve.frequency[0], 20.0, 5.0);
        EXPECT_LE(curve.frequency[kCurvePoints - 1], 0.46 * rate);
        EXPECT_GE(curve.frequency[kCurvePoints - 1], std::fmin(19000.0, 0.44 * rate));
        for (int i = 0; i < kCurvePoints; ++i) {
            EXPECT_NEAR(curve.levelDb[i], 0.0, 0.05) << curve.frequency[i];
            if (i > 0) {
                EXPECT_GT(curve.frequency[i], curve.frequency[i - 1]);
            }
        }
    }
}

TEST(InlineDisplay, DrawsTheCurveOnItsScaleAndMeasuresOncePerSetting) {
    InlineDisplay display;
    const SorvelLv2InlineDisplayImageSurface* surface =
        display.render(defaultControls(), 48000.0, 160, 200);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 160);
    EXPECT_EQ(surface->height, 90);
    EXPECT_EQ(surface->stride, 160 * 4);
    // A level response draws the 0 dB row in the curve's colour across.
    const auto* pixels = reinterpret_cast<const uint32_t*>(surface->data);
    const int zeroRow = rowOfLevel(0.0, surface->height);
    for (int x = 0; x < surface->width; ++x)
        EXPECT_EQ(pixels[zeroRow * surface->width + x], kCurveColour) << x;

    EXPECT_EQ(display.render(defaultControls(), 48000.0, 100, 30)->height, 30);
    EXPECT_EQ(display.measuredCurves(), 1);
    ControlSet louder = defaultControls();
    louder.value[kBassGain] = 0.8f;
    surface = display.render(louder, 48000.0, 100, 30);
    EXPECT_EQ(display.measuredCurves(), 2);
    pixels = reinterpret_cast<const uint32_t*>(surface->data);
    // The bass is up: at 20 Hz the curve lies above the 0 dB row.
    int curveRow = -1;
    for (int y = 0; y < 30; ++y)
        if (pixels[y * 100] == kCurveColour)
            curveRow = y;
    EXPECT_GE(curveRow, 0);
    EXPECT_LT(curveRow, rowOfLevel(0.0, 30));
    display.render(louder, 96000.0, 100, 30);
    EXPECT_EQ(display.measuredCurves(), 3);
    EXPECT_EQ(display.render(louder, 96000.0, 0, 30), nullptr);
}

// The row of the curve in the picture's first column (20 Hz), or -1.
int curveRowAtLeft(const SorvelLv2InlineDisplayImageSurface& surface) {
    const auto* pixels = reinterpret_cast<const uint32_t*>(surface.data);
    for (int y = 0; y < surface.height; ++y)
        if (pixels[y * (surface.stride / 4)] == kCurveColour)
            return y;
    return -1;
}

// Through the plug-in as Ardour drives it: the picture comes from the
// extension data, shows the controls of this moment, and run() asks for a
// new one through queue_draw whenever the controls it runs with change.
TEST(Lv2InlineDisplay, ThePlugInDrawsItsControlsAndAsksForARedrawWhenOneChanges) {
    test::LoadedLv2 plugin(48000.0);
    ASSERT_NE(plugin.inlineDisplay(), nullptr);
    std::vector<float> in(64, 0.0f), outLeft(64), outRight(64);
    const auto run = [&] { plugin.run(in.data(), in.data(), outLeft.data(), outRight.data(), 64); };

    run();
    EXPECT_EQ(plugin.queueDrawCalls(), 0) << "nothing changed";
    const SorvelLv2InlineDisplayImageSurface* surface = plugin.renderInlineDisplay(160, 200);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width, 160);
    EXPECT_EQ(surface->height, 90);
    EXPECT_EQ(curveRowAtLeft(*surface), rowOfLevel(0.0, 90));

    plugin.controlPorts[kBassGain] = 0.9f;
    run();
    EXPECT_EQ(plugin.queueDrawCalls(), 1);
    run();
    EXPECT_EQ(plugin.queueDrawCalls(), 1) << "the same controls again";
    surface = plugin.renderInlineDisplay(160, 200);
    ASSERT_NE(surface, nullptr);
    EXPECT_GE(curveRowAtLeft(*surface), 0);
    EXPECT_LT(curveRowAtLeft(*surface), rowOfLevel(0.0, 90)) << "the bass is up";

    // A restored state reaches the picture as a port change does.
    std::map<LV2_URID, test::StoredProperty> store;
    ASSERT_EQ(plugin.save(store), LV2_STATE_SUCCESS);
    store.begin()->second.bytes = test::chunkOf(test::oddControls());
    ASSERT_EQ(plugin.restore(store), LV2_STATE_SUCCESS);
    run();
    EXPECT_EQ(plugin.queueDrawCalls(), 2);
    EXPECT_EQ(plugin.renderInlineDisplay(0, 90), nullptr);
}

} // namespace
} // namespace sorvel::lv2
