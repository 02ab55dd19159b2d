// What `sorvel response` measures through the real engine, checked where the
// design pins it down: equal gains give a flat response at the cube of the
// per-stage gain, and a band alone scales with that cube.
#include "engine/coefficients.h"
#include "measurement/sine_response.h"
#include "product/parameters.h"
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/response/response.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>

namespace sorvel::cli {
namespace {

using test::CommandResult;
using test::runSorvel;
using test::ScratchFolder;

ControlSet allGains(float value) {
    ControlSet controls = defaultControls();
    for (int32_t band = kHighGain; band <= kBassGain; ++band)
        controls.value[band] = value;
    return controls;
}

TEST(Response, EqualGainsAreFlatAtTheCubeOfThePerStageGain) {
    struct Case {
        float control;
        double expectedDb; // the documented band gains
    };
    const Case cases[] = {{0.0f, -8.99}, {0.25f, -5.58}, {0.5f, 0.0}, {0.75f, 7.19}, {1.0f, 15.20}};
    const std::vector<double> frequencies = measurement::testFrequencies(44100, 12);
    for (const EngineProcessor processor :
         {EngineProcessor::Stereo32, EngineProcessor::Stereo64, EngineProcessor::Mono})
        for (const Case& tc : cases) {
            SCOPED_TRACE(testing::Message()
                         << "form " << int(processor) << ", gains " << tc.control);
            const ControlSet controls = allGains(tc.control);
            const double perStage = computeBlockCoefficients(controls, 44100.0).gainBass;
            const double cubeDb = 60.0 * std::log10(perStage);
            EXPECT_NEAR(cubeDb, tc.expectedDb, 0.005);
            for (const ResponsePoint& p :
                 measureResponse(controls, 44100, processor, frequencies)) {
                SCOPED_TRACE(p.frequency);
                EXPECT_NEAR(p.levelDb, cubeDb, 1e-4);
                EXPECT_NEAR(p.phaseDegrees, 0.0, 1e-3);
                EXPECT_LT(p.imagesDb, -120.0); // the dither and the guard's noise only
            }
        }
}

// A band alone (the other gains at their zero) follows its own gain cubed at
// every frequency: Bass at 1 is 15.20 dB above Bass at 0.5 wherever the band
// carries anything.
TEST(Response, ABandAloneScalesWithTheCube) {
    const float silent = measurement::silencingGainControl();
    ControlSet probe = defaultControls();
    probe.value[kHighGain] = silent;
    EXPECT_LT(std::fabs(computeBlockCoefficients(probe, 44100.0).gainHigh), 1e-6);

    const std::vector<double> frequencies = measurement::testFrequencies(44100, 10);
    const auto bassAlone = [&](float bass) {
        ControlSet controls = allGains(silent);
        controls.value[kBassGain] = bass;
        return measureResponse(controls, 44100, EngineProcessor::Stereo64, frequencies);
    };
    const auto loud = bassAlone(1.0f), nominal = bassAlone(0.5f);
    const double expected = 60.0 * std::log10(1.7916664875 / 0.9999998999999999);
    for (size_t i = 0; i < frequencies.size(); ++i) {
        SCOPED_TRACE(frequencies[i]);
        if (nominal[i].levelDb < -60.0)
            continue; // the band carries nothing here; the other bands' traces dominate
        EXPECT_NEAR(loud[i].levelDb - nominal[i].levelDb, expected, 0.01);
    }
    // Weakly: at 10 Hz the bass band alone is about -23 dB at its nominal gain,
    // since every crossover passes only part of the signal below it.
    EXPECT_GT(nominal.front().levelDb, -30.0) << "the bass band carries the lowest tone";
}

TEST(Response, FrequenciesAreWholeHertzUpToJustBelowNyquist) {
    const std::vector<double> f = measurement::testFrequencies(48000, 60);
    EXPECT_EQ(f.front(), 10.0);
    EXPECT_EQ(f.back(), 23760.0);
    for (size_t i = 1; i < f.size(); ++i) {
        EXPECT_GT(f[i], f[i - 1]);
        EXPECT_EQ(f[i], std::round(f[i]));
    }
}

std::string contents(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

uint32_t bigEndian(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

TEST(ResponseCommand, WritesTablesAndPicturesOfTheStatedSize) {
    ScratchFolder scratch;
    const std::string csv = scratch.path("r.csv"), json = scratch.path("r.json"),
                      svg = scratch.path("r.svg"), png = scratch.path("r.png");
    const CommandResult result = runSorvel(
        {"response", "--set", "Bass=1", "--compare", "High=1,HighF=0.2", "--bands", "--points", "8",
         "--size", "640x400", "--csv", csv, "--json", json, "--svg", svg, "--png", png});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");

    const std::string table = contents(csv);
    EXPECT_EQ(table.rfind("setting,band,frequency_hz,level_db,phase_deg,images_db\n", 0), 0u);
    // Two settings, each whole and with its four bands, eight points each.
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 1 + 2 * 5 * 8);
    EXPECT_NE(table.find("\"High=1,HighF=0.2\",Bass,10,"), std::string::npos);

    const auto document = nlohmann::json::parse(contents(json));
    EXPECT_EQ(document["sample_rate"], 44100);
    EXPECT_EQ(document["curves"].size(), 10u);
    EXPECT_EQ(document["curves"][0]["setting"], "Bass=1");
    EXPECT_EQ(document["curves"][0]["controls"]["Bass"], 1.0);

    const std::string picture = contents(png);
    ASSERT_GT(picture.size(), 24u);
    EXPECT_EQ(picture.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(picture.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(picture, 16), 640u);
    EXPECT_EQ(bigEndian(picture, 20), 400u);

    const std::string drawing = contents(svg);
    EXPECT_EQ(drawing.rfind("<?xml", 0), 0u);
    EXPECT_NE(drawing.find("<svg "), std::string::npos);
    EXPECT_NE(drawing.find("width=\"640pt\" height=\"400pt\""), std::string::npos);
    EXPECT_NE(drawing.find("</svg>"), std::string::npos);
}

TEST(ResponseCommand, BadRequestsFailCleanly) {
    ScratchFolder scratch;
    const std::string png = scratch.path("r.png");
    const std::vector<std::vector<std::string>> cases = {
        {"response", "--rate", "100", "--png", png},
        {"response", "--size", "10x10", "--png", png},
        {"response", "--compare", "Treble=1", "--png", png},
        {"response", "--points", "1", "--png", png},
        {"response", "--png", scratch.path("missing/r.png")},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments[1] + " " + arguments[2]);
        const CommandResult result = runSorvel(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.output.rfind("sorvel: ", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1);
        EXPECT_TRUE(scratch.entries().empty());
    }
}

} // namespace
} // namespace sorvel::cli
