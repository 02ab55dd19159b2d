// Preset files: Sorvel's JSON form (controls by name, each the 0..1 control
// value) and the VST 2.4 program file (.fxp) in its chunk form, which hosts
// read and write. Both hold the eight controls bit for bit.
#pragma once

#include "engine/controls.h"
#include "tools/sorvel/render/render_request.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sorvel::cli {

struct Preset {
    std::string name; // the program name; may be empty
    ControlSet controls;
};

// The file's kind is decided by its first bytes ("CcnK" is a program file,
// "VST3" a VST3 preset); a path ending in ".lv2" is an LV2 preset bundle.
// A malformed file is a CommandError naming the file and the place.
Preset loadPreset(const std::string& path);

// The preset's controls as settings, in parameter order, for --preset.
std::vector<NamedControlChange> readPreset(const std::string& path);

std::string presetJson(const Preset& preset);
std::vector<uint8_t> presetFxp(const Preset& preset);
Preset parsePresetJson(const std::string& text, const std::string& path);
Preset parsePresetFxp(const std::vector<uint8_t>& bytes, const std::string& path);

// `sorvel preset save FILE`: by extension a VST 2.4 program (.fxp), a VST3
// preset (.vstpreset) or an LV2 preset bundle (a folder NAME.lv2), JSON
// otherwise; each file written whole or not at all, under the rules of every
// output (a read-only FILE needs `force`). A program file holds any name of
// up to 28 bytes, as its field does; the other forms hold UTF-8 text only.
void savePreset(const std::string& path, const std::vector<NamedControlChange>& settings,
                const std::string& name, bool force);
// `sorvel preset show FILE`: the preset as JSON on standard output.
int showPreset(const std::string& path);

} // namespace sorvel::cli
