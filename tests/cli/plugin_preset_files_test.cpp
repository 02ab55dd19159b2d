// Preset files of the newer formats: a .vstpreset carries the VST3 plug-in's
// own state and the name, an LV2 preset bundle reads back through lilv as
// hosts read it, and malformed files are refused with the place.
#include "product/factory_presets.h"
#include "product/parameters.h"
#include "tests/support/command_runner.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/sorvel_tool.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/presets/preset_file.h"
#include "tools/sorvel/presets/vst3_preset_file.h"
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_module.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>

namespace sorvel::cli {
namespace {

using test::CommandResult;
using test::runSorvel;
using test::ScratchFolder;

// All eight values differ, so two swapped controls would show, and all lie within 0..1, the range
// of a normalized VST3 parameter. 0.33333334f catches a writer that rounds: seven digits,
// 0.3333333, read back as a different float.
const ControlSet kControls{{0.9f, 0.3f, 0.25f, 0.125f, 0.7f, 0.1f, 0.6f, 0.33333334f}};

// Copies the bytes with memcpy, which is defined behaviour where a pointer cast would not be.
// Comparing bits also tells -0.0 from 0.0, which == treats as equal.
uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void expectSameBits(const ControlSet& a, const ControlSet& b) {
    for (int32_t i = 0; i < kNumParameters; ++i)
        EXPECT_EQ(bitsOf(a.value[i]), bitsOf(b.value[i])) << kParameterTable[i].name;
}

// The component state the file holds is the one the plug-in writes itself,
// and the plug-in takes it back.
TEST(Vst3PresetFile, HoldsThePlugInsOwnStateAndTheName) {
    // The name holds &, < and >, which have a meaning in XML, so it comes back unchanged only if
    // writer and parser agree on how to escape them.
    const Preset preset{"Tom & <Jerry>", kControls};
    const std::vector<uint8_t> bytes = presetVst3(preset);
    ASSERT_EQ(std::memcmp(bytes.data(), "VST3", 4), 0);

    vst3host::Vst3Module module(SORVEL_VST3_BUNDLE);
    vst3host::Vst3Instance instance(module, 0);
    // Widening a float to double is exact, so the plug-in gets the same value the file was written
    // from and the two states can be compared byte for byte.
    for (vst3abi::ParamID id = 0; id < 8; ++id)
        ASSERT_EQ(instance.controller().setParamNormalized(id, double(kControls.value[id])),
                  vst3abi::kResultOk);
    const std::vector<unsigned char> state = instance.componentState();
    // Eight controls of 4 bytes each. In the file they start at byte 48, after the header: 4 bytes
    // of "VST3", 4 of version, 32 of class ID and 8 for the offset of the chunk list.
    ASSERT_EQ(state.size(), 32u);
    EXPECT_EQ(std::memcmp(bytes.data() + 48, state.data(), state.size()), 0);

    const Preset read = parsePresetVst3(bytes, "x.vstpreset");
    EXPECT_EQ(read.name, preset.name);
    expectSameBits(read.controls, kControls);
    // A second instance, because the first already holds these values from setParamNormalized;
    // here they can only come from the restored state.
    vst3host::Vst3Instance fresh(module, 0);
    ASSERT_TRUE(fresh.restoreState(state));
    for (vst3abi::ParamID id = 0; id < 8; ++id)
        EXPECT_EQ(float(fresh.parameterValue(id)), kControls.value[id]);
}

// Each case damages one thing in a copy of a good file and expects an error that names both the
// file and the place.
TEST(Vst3PresetFile, MalformedFilesNameTheFileAndThePlace) {
    const std::vector<uint8_t> good = presetVst3({"", kControls});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<Case> cases;
    // The header takes 48 bytes, so a file of 40 stops just before the list offset.
    cases.push_back({"short", {good.begin(), good.begin() + 40}, "byte 40: the file ends inside"});
    auto otherClass = good;
    // Byte 8 is the first character of the class ID, and one changed character makes it another
    // plug-in's.
    otherClass[8] = '0';
    cases.push_back({"other class", otherClass, "byte 8: the preset is for another plug-in"});
    auto noList = good;
    // The lowest byte of the list offset, which is stored little-endian; the parser now looks for
    // the list in the wrong place.
    noList[40] = 7;
    cases.push_back({"list moved", noList, "byte 40: no chunk list"});
    auto notFinite = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Puts the NaN in the third control, at byte 56. The message gives byte 48, where the state
    // starts, not the control's own place.
    std::memcpy(notFinite.data() + 48 + 8, &nan, 4);
    cases.push_back({"NaN", notFinite, "byte 48: a control value is not finite"});
    auto shortState = good;
    // A list entry is a 4-byte id, an 8-byte offset and an 8-byte size, 20 bytes in all. With Comp
    // second to last, its entry starts 40 bytes before the end and its size 12 bytes later, at 28
    // before the end. Another entry after it would move this position.
    shortState[good.size() - 28] = 31; // the Comp entry's size field
    cases.push_back({"31-byte state", shortState, "a component state of 31 bytes"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parsePresetVst3(c.bytes, "bad.vstpreset");
            // Records a failure without throwing, so the catch below does not see it and the
            // remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const CommandError& error) {
            EXPECT_NE(std::string(error.what()).find("bad.vstpreset"), std::string::npos);
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

// The factory presets as the package installs them for VST3 hosts: each
// file restores its setting in the plug-in.
TEST(Vst3PresetFile, FactoryPresetsRestoreTheirSettingsInThePlugIn) {
    vst3host::Vst3Module module(SORVEL_VST3_BUNDLE);
    for (const product::FactoryPreset& factory : product::kFactoryPresets) {
        SCOPED_TRACE(factory.name);
        std::ifstream file(std::string(SORVEL_VST3_PRESETS) + "/" + factory.name + ".vstpreset",
                           std::ios::binary);
        ASSERT_TRUE(file);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
        const Preset read = parsePresetVst3(bytes, factory.name);
        EXPECT_EQ(read.name, factory.name);
        expectSameBits(read.controls, factory.controls);
        vst3host::Vst3Instance instance(module, 0);
        // Takes the 32 state bytes straight from their place in the file, 48 up to 80, without
        // going through the chunk list. parsePresetVst3 has to accept the file first, as it throws
        // on a malformed one.
        ASSERT_TRUE(instance.restoreState({bytes.begin() + 48, bytes.begin() + 80}));
        for (vst3abi::ParamID id = 0; id < 8; ++id)
            EXPECT_EQ(float(instance.parameterValue(id)), factory.controls.value[id]);
    }
}

// Saved by the command, shown by the command, in every preset form.
TEST(PresetCommand, SavesAndShowsVst3PresetsAndLv2Bundles) {
    const ScratchFolder scratch;
    for (const char* name : {"warm.vstpreset", "Warm.lv2"}) {
        SCOPED_TRACE(name);
        const std::string path = scratch.path(name);
        ASSERT_EQ(runSorvel({"preset", "save", path, "--name", "Warm \"ish\"", "--set", "Bass=0.66",
                             "--set", "HighF=0.125"})
                      .exitCode,
                  0);
        const CommandResult shown = runSorvel({"preset", "show", path});
        ASSERT_EQ(shown.exitCode, 0) << shown.output;
        // The name contains quotes, so the JSON shown must escape them.
        EXPECT_NE(shown.output.find("\"name\": \"Warm \\\"ish\\\"\""), std::string::npos)
            << shown.output;
        EXPECT_NE(shown.output.find("\"Bass\": 0.66"), std::string::npos) << shown.output;
        EXPECT_NE(shown.output.find("\"HighF\": 0.125"), std::string::npos) << shown.output;
        // High was not given to save, so it shows the value save fills in.
        EXPECT_NE(shown.output.find("\"High\": 0.5"), std::string::npos) << shown.output;
    }
    // The bundle is what hosts read from ~/.lv2: a manifest naming the preset.
    std::ifstream manifest(scratch.path("Warm.lv2/manifest.ttl"));
    const std::string text((std::istreambuf_iterator<char>(manifest)),
                           std::istreambuf_iterator<char>());
    // The file is called after the bundle folder, Warm.lv2, and not after the preset's name, which
    // has quotes in it.
    EXPECT_NE(text.find("<Warm.ttl>"), std::string::npos) << text;
    EXPECT_NE(text.find("lv2:appliesTo <urn:quellbrook:sorvel>"), std::string::npos) << text;

    // A bundle of something else is refused.
    const std::string other = scratch.path("other.lv2");
    // Saving first creates the bundle folder, which std::ofstream would not do.
    ASSERT_EQ(runSorvel({"preset", "save", other}).exitCode, 0);
    std::ofstream(other + "/other.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "<> a pset:Preset ; lv2:appliesTo <urn:example:else> .\n";
    // Replaces the manifest that save wrote, so the bundle lists only the foreign preset. Each
    // temporary stream closes at the end of its statement, so both files are complete before show
    // reads them.
    std::ofstream(other + "/manifest.ttl")
        << "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
           "<other.ttl> a pset:Preset ; lv2:appliesTo <urn:example:else> ; rdfs:seeAlso "
           "<other.ttl> .\n";
    const CommandResult refused = runSorvel({"preset", "show", other});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("no preset of Sorvel"), std::string::npos) << refused.output;
}

} // namespace
} // namespace sorvel::cli
