// Presets keep the eight controls bit for bit through JSON and program files,
// and a malformed file is refused with its name and the place.
#include "product/parameters.h"
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/presets/preset_file.h"
#include "tools/vsthost/plugin_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace sorvel::cli {
namespace {

using test::CommandResult;
using test::runSorvel;
using test::ScratchFolder;

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Values a decimal writer could get wrong: not short in decimal, next to a
// tie, tiny, denormal, negative zero, outside 0..1.
ControlSet awkwardControls() {
    return ControlSet{{0.3f, std::nextafter(0.5f, 1.0f), 0.99999994f, 1.0e-8f,
                       std::numeric_limits<float>::denorm_min(), -0.0f, 1.5f, -0.25f}};
}

void expectSameBits(const ControlSet& a, const ControlSet& b) {
    for (int32_t i = 0; i < kNumParameters; ++i) {
        SCOPED_TRACE(kParameterTable[i].name);
        EXPECT_EQ(bitsOf(a.value[i]), bitsOf(b.value[i])) << a.value[i] << " vs " << b.value[i];
    }
}

std::string writeFile(const ScratchFolder& scratch, const std::string& name,
                      const std::string& bytes) {
    const std::string path = scratch.path(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

TEST(PresetFile, JsonKeepsEveryBit) {
    const Preset preset{"Awkward", awkwardControls()};
    const Preset back = parsePresetJson(presetJson(preset), "p.json");
    EXPECT_EQ(back.name, "Awkward");
    expectSameBits(back.controls, preset.controls);
}

TEST(PresetFile, JsonWritesShortNumbers) {
    const std::string text =
        presetJson({"", ControlSet{{0.3f, 0.5f, 0.75f, 1.0f, 0.0f, 0.1f, 0.2f, 0.9f}}});
    EXPECT_NE(text.find("\"High\": 0.3,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"BassF\": 0.9"), std::string::npos) << text;
}

// The program file holds the plug-in's own chunk: hosts load it as they would
// a chunk the plug-in wrote. In-range values survive; others are clamped as
// the plug-in's setChunk clamps them.
TEST(PresetFile, ProgramFileKeepsTheChunkAndClampsLikeThePlugIn) {
    const Preset preset{"Warm", awkwardControls()};
    const std::vector<uint8_t> bytes = presetFxp(preset);
    ASSERT_EQ(bytes.size(), 92u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "CcnK");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 12), "FPCh");
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 20), "srvl");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 28), "Warm");
    const Preset back = parsePresetFxp(bytes, "p.fxp");
    EXPECT_EQ(back.name, "Warm");
    ControlSet expected = preset.controls;
    expected.value[kLowMidFreq] = 1.0f; // 1.5
    expected.value[kBassFreq] = 0.0f;   // -0.25
    expectSameBits(back.controls, expected);
    // -0.0 is not below 0, so it stays as the plug-in would keep it.
    EXPECT_TRUE(std::signbit(back.controls.value[kHighMidFreq]));
}

TEST(PresetFile, MalformedFilesNameTheFileAndThePlace) {
    std::vector<uint8_t> foreign = presetFxp({"", defaultControls()});
    foreign[16] = 'x';
    std::vector<uint8_t> notFinite = presetFxp({"", defaultControls()});
    notFinite[60 + 4 * 3 + 3] = 0x7f, notFinite[60 + 4 * 3 + 2] = 0xc0; // Bass = NaN
    std::vector<uint8_t> shortChunk = presetFxp({"", defaultControls()});
    shortChunk.resize(80);
    std::vector<uint8_t> bank = presetFxp({"", defaultControls()});
    std::memcpy(bank.data() + 8, "FBCh", 4);
    struct Case {
        std::string bytes, message;
    };
    const auto text = [](const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); };
    const Case cases[] = {
        {"{\"sorvel_preset\": 1, \"controls\": {\"High\": 0.5,}}", "line 1, column"},
        {"{\"sorvel_preset\": 1,\n \"controls\": {\"Treble\": 0.5}}", "\"controls\".\"Treble\""},
        {"{\"sorvel_preset\": 1, \"controls\": {\"Bass\": \"loud\"}}", "expected a number"},
        {"{\"sorvel_preset\": 1, \"controls\": {\"Bass\": 1e39}}", "not a finite"},
        {"{\"controls\": {}}", "\"sorvel_preset\""},
        {"[1, 2]", "top level"},
        {"{\"sorvel_preset\": 1, \"controls\": {}, \"gain\": 3}", "\"gain\""},
        {text(foreign), "byte 16"},
        {text(notFinite), "byte 72: Bass"},
        {text(shortChunk), "byte 80"},
        {text(bank), "byte 8"},
        {"CcnK", "byte 4"},
    };
    ScratchFolder scratch;
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.message);
        const std::string path = writeFile(scratch, "bad.preset", tc.bytes);
        try {
            loadPreset(path);
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
            EXPECT_NE(message.find(tc.message), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        }
    }
}

// save, convert and show through the tool, and render with the preset: the
// same samples as the same controls given with --set.
TEST(PresetCommand, SaveConvertShowAndRender) {
    ScratchFolder scratch;
    const std::string json = scratch.path("warm.json"), fxp = scratch.path("warm.fxp");
    const CommandResult saved = runSorvel(
        {"preset", "save", json, "--set", "Bass=0.7", "--set", "HighF=0.3", "--name", "Warm"});
    ASSERT_EQ(saved.exitCode, 0) << saved.output;
    ASSERT_EQ(runSorvel({"preset", "save", fxp, "--preset", json}).exitCode, 0);
    const CommandResult shown = runSorvel({"preset", "show", fxp});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    std::ifstream original(json);
    EXPECT_EQ(shown.output, std::string(std::istreambuf_iterator<char>(original), {}));

    const std::string input = SORVEL_TEST_DATA "/golden/stereo44k.wav";
    const std::string viaPreset = scratch.path("a.wav"), viaSet = scratch.path("b.wav");
    ASSERT_EQ(runSorvel({"render", input, viaPreset, "--preset", fxp, "--srand", "3"}).exitCode, 0);
    ASSERT_EQ(runSorvel({"render", input, viaSet, "--set", "Bass=0.7", "--set", "HighF=0.3",
                         "--srand", "3"})
                  .exitCode,
              0);
    const CommandResult same = runSorvel({"diff", viaPreset, viaSet});
    EXPECT_EQ(same.exitCode, 0) << same.output;

    const CommandResult missing = runSorvel({"preset", "show", scratch.path("none.json")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_NE(missing.output.find("none.json"), std::string::npos);
    EXPECT_EQ(runSorvel({"preset", "save", fxp, "--name", std::string(29, 'x')}).exitCode, 1);
}

// A program file the tool writes is what the VST 2.4 plug-in takes from a
// host: its chunk goes in through effSetChunk and the parameters read back.
TEST(PresetCommand, ProgramFileLoadsInTheVstPlugIn) {
    const Preset preset{"Bright", ControlSet{{0.9f, 0.3f, 0.25f, 0.125f, 0.7f, 0.1f, 0.6f, 0.45f}}};
    const std::vector<uint8_t> bytes = presetFxp(preset);
    const uint32_t chunkSize = (uint32_t(bytes[56]) << 24) | (uint32_t(bytes[57]) << 16) |
                               (uint32_t(bytes[58]) << 8) | bytes[59];
    const auto module = hostcore::loadPluginModule(SORVEL_VST_SO);
    vsthost::PluginSession session(*module, SORVEL_VST_SO);
    session.open(44100.0f, 512, vsthost::ProcessPrecision::Single);
    std::vector<uint8_t> chunk(bytes.begin() + 60, bytes.begin() + 60 + chunkSize);
    session.dispatch(effSetChunk, 1, VstIntPtr(chunk.size()), chunk.data());
    for (int32_t i = 0; i < kNumParameters; ++i) {
        SCOPED_TRACE(kParameterTable[i].name);
        EXPECT_EQ(session.parameterName(i), kParameterTable[i].name);
        EXPECT_EQ(bitsOf(session.getParameter(i)), bitsOf(preset.controls.value[i]));
    }
    // And back: the plug-in's own chunk is the one the file holds.
    void* data = nullptr;
    const VstIntPtr size = session.dispatch(effGetChunk, 1, 0, &data);
    ASSERT_EQ(size, VstIntPtr(chunk.size()));
    EXPECT_EQ(std::memcmp(data, chunk.data(), chunk.size()), 0);
    session.close();
}

} // namespace
} // namespace sorvel::cli
