/*
 * Reads and writes presets as JSON and VST program files, and hands LV2 bundles and VST3 presets
 * to their own modules. loadPreset picks a reader by path and leading bytes, savePreset picks a
 * writer by file name alone, and both meet in the Preset structure of a name and one value per
 * control. Each parser starts from default controls and refuses bad input through malformed(),
 * which names the place in the file. The program file code depends on fixed byte offsets that its
 * writer and reader share.
 */
#include "tools/sorvel/presets/preset_file.h"

#include "product/identity.h"
#include "product/parameters.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/files/json_document.h"
#include "tools/sorvel/files/whole_file.h"
#include "tools/sorvel/presets/lv2_preset_bundle.h"
#include "tools/sorvel/presets/vst3_preset_file.h"
#include "tools/sorvel/render/control_names.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace sorvel::cli {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kPresetFormatVersion = 1;
constexpr size_t kProgramNameBytes = 28; // a name that fills it has no terminating zero
constexpr size_t kChunkBytes = 4 * kNumParameters;
// Seven 4-byte fields take 28 bytes, the name 28 more and the chunk size 4, which makes 60.
constexpr size_t kChunkOffset = 60; // after the header, the name and the chunk size

[[noreturn]] void malformed(const std::string& path, const std::string& place,
                            const std::string& why) {
    refuseAtPlace("preset", path, place, why);
}

// The caller must have checked that four bytes exist from this offset. Each byte is widened to
// unsigned before the shift, since a byte of 0x80 or more moved up 24 places would not fit a
// signed int.
uint32_t bigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
    return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
           (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
}

void putBigEndian32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(value >> shift));
}

// memcpy reinterprets the bits without breaking the aliasing rules, as bitsOf does in the other
// direction.
float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// What the plug-in's setChunk stores, so a program file gives the tool the
// same controls it gives a host.
float clampLikeChunk(float value) {
    // NaN fails both comparisons and would come out unchanged, so callers must test for finite
    // values first.
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

// The shortest decimal that reads back as the same float, when reading it as
// a double first (as JSON readers do) still gives that float; otherwise the
// float's exact value.
double jsonNumberFor(float value) {
    char text[32];
    // 0.1f becomes the text "0.1" and prints as 0.1, not as 0.10000000149011612. to_chars writes
    // no terminator, which strtod needs; the shortest form of a float is far below 32 characters,
    // so there is room to add one. The sign is compared apart because -0.0 equals 0.0.
    const auto result = std::to_chars(text, text + sizeof text, value);
    *result.ptr = '\0';
    const double shortest = std::strtod(text, nullptr);
    return float(shortest) == value && std::signbit(shortest) == std::signbit(value)
               ? shortest
               : double(value);
}

std::string placeOf(const char* key) {
    return std::string("\"controls\".\"") + key + "\"";
}

} // namespace

std::string presetJson(const Preset& preset) {
    Json controls = Json::object();
    for (int32_t i = 0; i < kNumParameters; ++i)
        controls[kParameterTable[i].name] = jsonNumberFor(preset.controls.value[i]);
    Json document = Json::object();
    document["sorvel_preset"] = kPresetFormatVersion;
    document["name"] = preset.name;
    document["controls"] = controls;
    // A host's program name need not be UTF-8; shown, its other bytes become U+FFFD.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

Preset parsePresetJson(const std::string& text, const std::string& path) {
    const Json document =
        parseJsonDocument(text, path, "preset", "sorvel_preset", kPresetFormatVersion);
    // Unknown fields are refused, so a misspelt one is reported and not silently dropped.
    for (const auto& [key, value] : document.items())
        if (key != "sorvel_preset" && key != "name" && key != "controls")
            malformed(path, "\"" + key + "\"",
                      "not a preset field (sorvel_preset, name, controls)");
    Preset preset{"", defaultControls()};
    // The name may be missing and is then empty, whereas the controls object below is required,
    // though it may leave out controls, which keep their defaults.
    if (const auto name = document.find("name"); name != document.end()) {
        if (!name->is_string())
            malformed(path, "\"name\"", "expected a string");
        preset.name = name->get<std::string>();
    }
    const auto controls = document.find("controls");
    if (controls == document.end() || !controls->is_object())
        malformed(path, "\"controls\"", "expected an object of control values by name");
    for (const auto& [key, value] : controls->items()) {
        const int32_t index = parameterIndexByName(key.c_str());
        if (index < 0)
            malformed(path, placeOf(key.c_str()), "not a control (" + parameterNameList() + ")");
        if (!value.is_number())
            malformed(path, placeOf(key.c_str()), "expected a number");
        // The test comes after narrowing to float: 1e39 is finite as a double but too large for a
        // 32-bit float, so it is refused.
        const auto control = float(value.get<double>());
        if (!std::isfinite(control))
            malformed(path, placeOf(key.c_str()), "not a finite 32-bit value");
        preset.controls.value[index] = control;
    }
    return preset;
}

std::vector<uint8_t> presetFxp(const Preset& preset) {
    // Counts bytes, not characters, and keeps the copy into the fixed name field below within its
    // bounds.
    if (preset.name.size() > kProgramNameBytes)
        throw CommandError("a program name has at most 28 bytes, this one has " +
                           std::to_string(preset.name.size()) + ": '" + preset.name + "'");
    std::vector<uint8_t> bytes;
    // Its whole size at once: no reallocation while it grows (GCC 12 at -O3
    // also misreads a growing insert as an overflow).
    bytes.reserve(kChunkOffset + kChunkBytes);
    // Appends exactly four bytes, leaving out the literal's terminating zero.
    const auto text = [&bytes](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    text("CcnK");
    // The count leaves out the magic and this field itself: with 8 controls, 60 + 32 - 8 = 84.
    putBigEndian32(bytes, uint32_t(kChunkOffset + kChunkBytes - 8)); // bytes after this field
    text("FPCh");
    putBigEndian32(bytes, 1); // program file format version
    putBigEndian32(bytes, product::kVstUniqueId);
    putBigEndian32(bytes, uint32_t(product::kVstVendorVersion));
    putBigEndian32(bytes, kNumParameters);
    // Zeroed first, so a shorter name is padded and the chunk size always lands at byte 56.
    char name[kProgramNameBytes] = {};
    std::memcpy(name, preset.name.data(), preset.name.size());
    bytes.insert(bytes.end(), name, name + kProgramNameBytes);
    putBigEndian32(bytes, kChunkBytes);
    // The chunk itself is the plug-in's: little-endian floats in parameter order.
    for (const float value : preset.controls.value)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(bitsOf(value) >> shift));
    return bytes;
}

// Accepts both forms of a single program: one with an opaque chunk, as presetFxp writes, and one
// with a plain list of parameters. Checks run from the front of the file, and each length is
// verified before the bytes it covers are read.
Preset parsePresetFxp(const std::vector<uint8_t>& bytes, const std::string& path) {
    const auto at = [](size_t offset) { return "byte " + std::to_string(offset); };
    // After this test the fixed header offsets read below, up to byte 59, are all in range.
    if (bytes.size() < kChunkOffset)
        malformed(path, at(bytes.size()), "the file ends inside the program header (60 bytes)");
    if (std::memcmp(bytes.data(), "CcnK", 4) != 0)
        malformed(path, at(0), "not a VST program file (no 'CcnK')");
    const bool chunkForm = std::memcmp(bytes.data() + 8, "FPCh", 4) == 0;
    if (!chunkForm && std::memcmp(bytes.data() + 8, "FxCk", 4) != 0)
        malformed(path, at(8), "not a single program ('FPCh' or 'FxCk'); banks are not read");
    if (bigEndian32(bytes, 16) != product::kVstUniqueId)
        malformed(path, at(16), "the program is for another plug-in (ID is not 'srvl')");
    Preset preset{"", defaultControls()};
    const char* name = reinterpret_cast<const char*>(bytes.data() + 28);
    // The search for a terminator stops at 28 bytes, so a name that fills the field does not run
    // on into the bytes after it.
    preset.name.assign(name, strnlen(name, kProgramNameBytes));

    size_t offset = 0;
    // The two forms differ in byte order: 0.5 is 0x3F000000, stored as 00 00 00 3F in the chunk
    // and as 3F 00 00 00 in the parameter form.
    const auto valueAt = [&bytes, chunkForm](size_t where) {
        const uint32_t le = uint32_t(bytes[where]) | (uint32_t(bytes[where + 1]) << 8) |
                            (uint32_t(bytes[where + 2]) << 16) | (uint32_t(bytes[where + 3]) << 24);
        return floatFromBits(chunkForm ? le : bigEndian32(bytes, where));
    };
    if (chunkForm) {
        const uint32_t size = bigEndian32(bytes, 56);
        // A larger chunk is accepted, and only its first 32 bytes are used.
        if (size < kChunkBytes)
            malformed(path, at(56),
                      "a chunk of " + std::to_string(size) + " bytes; Sorvel's has 32");
        // The subtraction cannot wrap, because a file shorter than 60 bytes was refused above.
        if (bytes.size() - kChunkOffset < size)
            malformed(path, at(bytes.size()), "the file ends inside the chunk");
        offset = kChunkOffset;
    } else {
        // Parameter form: a count at 24, the values from 56 as big-endian floats.
        if (bigEndian32(bytes, 24) != uint32_t(kNumParameters))
            malformed(path, at(24), "expected 8 parameters");
        // The header test only guaranteed 60 bytes; eight values from byte 56 need 88.
        if (bytes.size() < 56 + kChunkBytes)
            malformed(path, at(bytes.size()), "the file ends inside the parameters");
        offset = 56;
    }
    for (int32_t i = 0; i < kNumParameters; ++i) {
        const float value = valueAt(offset + 4 * size_t(i));
        // Tested before clamping, which would otherwise turn an infinity into 0 or 1 and hide it.
        if (!std::isfinite(value))
            malformed(path, at(offset + 4 * size_t(i)),
                      std::string(kParameterTable[i].name) + " is not a finite value");
        preset.controls.value[i] = clampLikeChunk(value);
    }
    return preset;
}

namespace {

// dump() with its default error handler throws type_error on bytes that are not UTF-8, so trying
// it is the test.
bool isUtf8(const std::string& text) {
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Ignores case, so "Warm.FXP" counts. The length test keeps the pointer to the tail inside the
// string.
bool namedWith(const std::string& path, const char* extension) {
    const size_t length = std::strlen(extension);
    return path.size() >= length && strcasecmp(path.c_str() + path.size() - length, extension) == 0;
}

bool namedAsProgramFile(const std::string& path) {
    return namedWith(path, ".fxp");
}

// A JSON preset is an object: after any white space, '{'.
bool opensLikeJson(const std::vector<uint8_t>& bytes) {
    // The bytes are unsigned, as isspace requires. An empty or all-blank file gives false.
    const auto first = std::find_if(bytes.begin(), bytes.end(),
                                    [](uint8_t byte) { return std::isspace(byte) == 0; });
    return first != bytes.end() && *first == '{';
}

} // namespace

// A bundle is a folder and must be recognised by its path before any read. For files the content
// comes first, so a program file is recognised under any name, and whatever matches nothing goes
// to the JSON parser for its error message.
Preset loadPreset(const std::string& path) {
    if (isLv2PresetBundlePath(path))
        return loadLv2PresetBundle(path);
    const std::vector<uint8_t> bytes = readWholeFile(path);
    // A program file cut within its first four bytes is still one, and so is
    // a file named .fxp that cannot be JSON.
    const size_t magic = std::min<size_t>(bytes.size(), 4);
    // A file holding just "Cc" matches on two bytes and is reported as cut inside the header. The
    // test for zero is needed because comparing no bytes always matches, which would claim every
    // empty file.
    if ((magic > 0 && std::memcmp(bytes.data(), "CcnK", magic) == 0) ||
        (namedAsProgramFile(path) && !opensLikeJson(bytes)))
        return parsePresetFxp(bytes, path);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), kVst3PresetMagic, 4) == 0)
        return parsePresetVst3(bytes, path);
    return parsePresetJson(std::string(bytes.begin(), bytes.end()), path);
}

// Lists every control, even those at their default, and drops the preset's name.
std::vector<NamedControlChange> readPreset(const std::string& path) {
    const Preset preset = loadPreset(path);
    std::vector<NamedControlChange> settings;
    for (int32_t i = 0; i < kNumParameters; ++i)
        settings.push_back({0, kParameterTable[i].name, preset.controls.value[i]});
    return settings;
}

void savePreset(const std::string& path, const std::vector<NamedControlChange>& settings,
                const std::string& name, bool force) {
    const Preset preset{name, controlsFromSettings(settings)};
    // Handled before the UTF-8 test, since this format stores the name as raw bytes.
    if (namedAsProgramFile(path)) {
        const std::vector<uint8_t> bytes = presetFxp(preset);
        writeWholeFile(path, bytes.data(), bytes.size(), force);
        return;
    }
    if (!isUtf8(name))
        throw CommandError("the program name is not UTF-8 text, which JSON, VST3 and LV2 "
                           "presets hold; a .fxp file takes it as it is");
    if (isLv2PresetBundlePath(path)) {
        saveLv2PresetBundle(path, preset, force);
    } else if (namedWith(path, ".vstpreset")) {
        const std::vector<uint8_t> bytes = presetVst3(preset);
        writeWholeFile(path, bytes.data(), bytes.size(), force);
    } else {
        writeWholeFile(path, presetJson(preset), force);
    }
}

// Any readable format comes out as JSON. A preset that cannot be loaded throws before anything is
// printed.
int showPreset(const std::string& path) {
    std::fputs(presetJson(loadPreset(path)).c_str(), stdout);
    return 0;
}

} // namespace sorvel::cli
