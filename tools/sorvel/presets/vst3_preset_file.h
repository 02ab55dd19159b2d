// VST3 preset files (.vstpreset), as Steinberg describes the format: a
// 48-byte header ("VST3", version 1, the class ID as 32 hexadecimal
// characters, the offset of the chunk list), the chunks, then the list
// ("List", a count, and per chunk its four-character ID, offset and size,
// all little-endian). Sorvel's files hold the component state ("Comp", the
// plug-in's 32-byte control chunk) and the name as metadata ("Info").
#pragma once

#include "tools/sorvel/presets/preset_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

std::vector<uint8_t> presetVst3(const Preset& preset);

// Refuses, naming the byte, a file for another class, without a 32-byte
// component state, or holding a value that is not finite; values out of
// range are clamped as the plug-in clamps them.
Preset parsePresetVst3(const std::vector<uint8_t>& bytes, const std::string& path);

inline constexpr char kVst3PresetMagic[] = "VST3";

} // namespace sorvel::cli
