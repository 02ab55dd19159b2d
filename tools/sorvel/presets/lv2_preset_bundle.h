// LV2 preset bundles: a folder NAME.lv2 holding manifest.ttl and NAME.ttl,
// as LV2 hosts save user presets, so copying it into ~/.lv2 lists the preset
// in every host. Read back through lilv, as hosts read it.
#pragma once

#include "tools/sorvel/presets/preset_file.h"

#include <string>

namespace sorvel::cli {

// A path ending in ".lv2" names a preset bundle.
bool isLv2PresetBundlePath(const std::string& path);

// Writes the bundle's files beside their final names and renames them into
// place, under the rules of every output (read-only files need `force`);
// creates the folder when it does not exist.
void saveLv2PresetBundle(const std::string& folder, const Preset& preset, bool force);

// The bundle's one preset of Sorvel. Refuses a bundle without one, a port
// that is not a control, and a value that is not finite; missing controls
// keep their defaults, values out of range are clamped as the plug-in does.
Preset loadLv2PresetBundle(const std::string& folder);

} // namespace sorvel::cli
