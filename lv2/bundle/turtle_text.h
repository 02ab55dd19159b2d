// Pieces of Turtle text for the bundle's description and for preset bundles:
// written by the build's generator and by `sorvel preset save`, so both name
// ports and values alike.
#pragma once

#include "engine/controls.h"

#include <string>

namespace sorvel::lv2 {

// A Turtle decimal that reads back as the same 32-bit float.
std::string turtleDecimal(float value);

// A Turtle string literal, with quotes and backslashes escaped.
std::string turtleString(const std::string& text);

// The port symbol of a control: its name in lower case ("HighF" -> "highf").
std::string controlSymbol(int32_t parameter);

// One preset of the plug-in, subject `presetUri`: a pset:Preset that applies
// to the plug-in, its label, an optional comment and the eight port values.
// Needs the prefixes lv2, pset and rdfs.
std::string presetDescription(const std::string& presetUri, const std::string& label,
                              const std::string& comment, const ControlSet& controls);

// The prefix lines presetDescription needs.
std::string presetPrefixes();

} // namespace sorvel::lv2
