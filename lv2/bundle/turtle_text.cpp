/*
 * Turns floats, strings, control names and whole presets into Turtle text. presetDescription()
 * builds on the other helpers, and its text is valid only after the lines from presetPrefixes().
 */
#include "lv2/bundle/turtle_text.h"

#include "product/identity.h"
#include "product/parameters.h"

#include <cctype>
#include <cstdio>

namespace sorvel::lv2 {

std::string turtleDecimal(float value) {
    char text[32];
    // Nine significant digits are enough to tell any two floats apart: 0.1f becomes 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string result = text;
    // A bare 1 would read as an integer, so it becomes 1.0; 0.5 and 1e-05 stay as they are.
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string turtleString(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        // A quoted literal may not span lines, so a line break becomes a backslash and an n.
        if (c == '\n') {
            quoted += "\\n";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Port symbols must be C identifiers.
std::string controlSymbol(int32_t parameter) {
    std::string symbol;
    // The casts matter: the character functions are undefined for negative char values. "Low Mid"
    // would give "low_mid".
    for (const char* c = kParameterTable[parameter].name; *c != '\0'; ++c)
        symbol += std::isalnum(static_cast<unsigned char>(*c))
                      ? char(std::tolower(static_cast<unsigned char>(*c)))
                      : '_';
    return symbol;
}

std::string presetPrefixes() {
    return "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
           "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
           "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
}

std::string presetDescription(const std::string& presetUri, const std::string& label,
                              const std::string& comment, const ControlSet& controls) {
    std::string text = "<" + presetUri + ">\n";
    text += "    a pset:Preset ;\n";
    text += "    lv2:appliesTo <" + std::string(product::kLv2Uri) + "> ;\n";
    text += "    rdfs:label " + turtleString(label) + " ;\n";
    if (!comment.empty())
        text += "    rdfs:comment " + turtleString(comment) + " ;\n";
    text += "    lv2:port";
    for (int32_t i = 0; i < kNumParameters; ++i) {
        text += i == 0 ? " [\n" : " , [\n";
        // Ports are matched by symbol, so controlPort() must use the same function.
        text += "        lv2:symbol " + turtleString(controlSymbol(i)) + " ;\n";
        text += "        pset:value " + turtleDecimal(controls.value[i]) + "\n";
        text += "    ]";
    }
    return text + " .\n";
}

} // namespace sorvel::lv2
