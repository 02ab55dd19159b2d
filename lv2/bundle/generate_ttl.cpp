// Writes the bundle's description, manifest.ttl, sorvel.ttl and presets.ttl,
// from the product description and the plug-in's port layout, so the ports a
// host reads can never disagree with the code. Usage: generate_ttl BUNDLE_DIR
#include "lv2/bundle/turtle_text.h"
#include "lv2/kit/inline_display.h"
#include "lv2/ports.h"
#include "plugin_core/value_text.h"
#include "product/contact.h"
#include "product/factory_presets.h"
#include "product/identity.h"
#include "product/lv2_release.h"
#include "product/parameters.h"

#include <cstdio>
#include <string>

namespace {

using namespace sorvel;

// These carry their angle brackets, so they can stand as subject or object as they are.
const std::string kPlugin = std::string("<") + product::kLv2Uri + ">";
const std::string kInputGroup = std::string("<") + product::kLv2Uri + "#input>";
const std::string kOutputGroup = std::string("<") + product::kLv2Uri + "#output>";

// Gives the bare URI without angle brackets, unlike the constants above; manifest() and
// presetDescription() add them. Both files take the URI from here, which is what ties a preset's
// manifest entry to its port values. Symbols must differ between presets, or two presets would
// become one subject.
std::string presetUri(const product::FactoryPreset& preset) {
    return std::string(product::kLv2Uri) + "#preset-" + preset.symbol;
}

// The prefixes made for presets (lv2, pset, rdfs) cover every prefixed name used here; a name from
// another vocabulary would need its own prefix line.
std::string manifest() {
    std::string text = lv2::presetPrefixes() + "\n";
    text += kPlugin + "\n";
    text += "    a lv2:Plugin ;\n";
    text += "    lv2:binary <" + std::string(product::kLv2BinaryName) + "> ;\n";
    text += "    rdfs:seeAlso <sorvel.ttl> .\n";
    // Hosts list presets, by label, from the manifest and read the rest
    // when one is chosen.
    for (const product::FactoryPreset& preset : product::kFactoryPresets) {
        text += "\n<" + presetUri(preset) + ">\n";
        text += "    a pset:Preset ;\n";
        text += "    lv2:appliesTo " + kPlugin + " ;\n";
        text += "    rdfs:label " + lv2::turtleString(preset.name) + " ;\n";
        text += "    rdfs:seeAlso <presets.ttl> .\n";
    }
    return text;
}

// The prefixes are written once at the top, since presetDescription() relies on them but does not
// write them.
std::string presets() {
    std::string text = lv2::presetPrefixes();
    for (const product::FactoryPreset& preset : product::kFactoryPresets)
        text += "\n" + lv2::presetDescription(presetUri(preset), preset.name, preset.description,
                                              preset.controls);
    return text;
}

std::string valueText(int32_t parameter, float value) {
    char text[plugin_core::kValueTextCapacity];
    plugin_core::valueText(parameter, value, text);
    return text;
}

// What the port does, as hosts show it in a tooltip.
std::string controlComment(int32_t parameter) {
    // Gains index this table directly and crossovers count from kHighFreq, so parameters 0 to
    // kBassGain must stay in the order high, high-mid, low-mid, bass, and the crossovers likewise.
    // A changed parameter order would put the wrong band into the text.
    static const char* const kBands[] = {"high", "high-mid", "low-mid", "bass"};
    static const char* const kCrossovers[] = {"high", "high-mid", "low-mid", "bass"};
    // The three levels are formatted by the plug-in's own value text, so the tooltip follows the
    // gain law if that changes.
    if (parameter <= kBassGain)
        return std::string("Level of the ") + kBands[parameter] +
               " band: " + valueText(parameter, 0.0f) + " at 0, " + valueText(parameter, 0.5f) +
               " at 0.5, " + valueText(parameter, 1.0f) + " at 1.";
    return std::string("Where the ") + kCrossovers[parameter - kHighFreq] +
           " crossover hands over between bands, as a setting from 0 to 1; its frequency "
           "depends on the sample rate.";
}

// Gains: the values that give whole steps of 3 dB, labelled as the VST3 and
// CLAP plug-ins show them, plus both ends. The default stands for the step
// whose text it shows (0.0 dB), so a host marks it where it starts.
std::string gainScalePoints(int32_t parameter) {
    // Builds one lv2:scalePoint predicate with a comma-separated list of blank nodes. The closing
    // semicolon leaves the port description open for controlPort() to finish.
    std::string text = "        lv2:scalePoint";
    const ParameterDescription& description = kParameterTable[parameter];
    const std::string defaultText = valueText(parameter, description.defaultValue);
    // Lies below the settings' range of 0 to 1, so the first point, the minimum, is always
    // written.
    float previous = -1.0f;
    bool first = true;
    auto point = [&](float value) {
        // Compares the shown text, not the numbers: a step that reads the same as the default is
        // moved onto the default's exact value, so the label and lv2:default agree to the last
        // digit.
        if (valueText(parameter, value) == defaultText)
            value = description.defaultValue;
        // Keeps the values strictly rising. If the 12 dB step already gives the maximum, for
        // example, the later call for the maximum adds nothing.
        if (value <= previous)
            return;
        previous = value;
        text += first ? " [\n" : " , [\n";
        first = false;
        text += "            rdfs:label " + lv2::turtleString(valueText(parameter, value)) + " ;\n";
        text += "            rdf:value " + lv2::turtleDecimal(value) + "\n";
        text += "        ]";
    };
    // The calls must run from low to high, because a value at or below the previous one is
    // dropped.
    point(description.minimum);
    // Tries seven steps: -6, -3, 0, 3, 6, 9 and 12 dB. Each is turned back into a setting by the
    // parser for typed values, and a step the parser refuses is left out.
    for (int decibels = -6; decibels <= 12; decibels += 3) {
        float value = 0.0f;
        if (plugin_core::valueFromText(parameter, std::to_string(decibels).c_str(), value))
            point(value);
    }
    point(description.maximum);
    return text + " ;\n";
}

std::string controlPort(int32_t index) {
    // The parameter number doubles as the LV2 port index, so the controls take ports 0 to
    // kNumParameters - 1 and the audio ports need indices outside that range.
    const ParameterDescription& description = kParameterTable[index];
    std::string text = "    [\n";
    text += "        a lv2:InputPort, lv2:ControlPort ;\n";
    text += "        lv2:index " + std::to_string(index) + " ;\n";
    text += "        lv2:symbol " + lv2::turtleString(lv2::controlSymbol(index)) + " ;\n";
    text += "        lv2:name " + lv2::turtleString(description.name) + " ;\n";
    text += "        rdfs:comment " + lv2::turtleString(controlComment(index)) + " ;\n";
    text += "        lv2:default " + lv2::turtleDecimal(description.defaultValue) + " ;\n";
    text += "        lv2:minimum " + lv2::turtleDecimal(description.minimum) + " ;\n";
    text += "        lv2:maximum " + lv2::turtleDecimal(description.maximum) + " ;\n";
    // Refers to the unit that groupsAndUnit() defines in the same file; the two URIs must stay
    // equal.
    text += "        units:unit <" + std::string(product::kLv2Uri) + "#setting> ;\n";
    if (index <= kBassGain)
        text += gainScalePoints(index);
    // No separator follows the bracket: plugin() adds it, as only the caller knows whether another
    // port comes next.
    text += "    ]";
    return text;
}

std::string audioPort(const lv2::AudioPortInfo& port) {
    // Any port that is not one of the two left ones is described as right, so a further audio port
    // would need a case of its own.
    const bool left = port.index == lv2::kInputLeft || port.index == lv2::kOutputLeft;
    std::string text = "    [\n";
    text += std::string("        a lv2:") + (port.isInput ? "InputPort" : "OutputPort") +
            ", lv2:AudioPort ;\n";
    text += "        lv2:index " + std::to_string(port.index) + " ;\n";
    text += "        lv2:symbol " + lv2::turtleString(port.symbol) + " ;\n";
    text += "        lv2:name " + lv2::turtleString(port.name) + " ;\n";
    text += "        pg:group " + (port.isInput ? kInputGroup : kOutputGroup) + " ;\n";
    text += std::string("        lv2:designation pg:") + (left ? "left" : "right") + " ;\n";
    text += "    ]";
    return text;
}

std::string groupsAndUnit() {
    std::string text;
    text += kInputGroup + "\n    a pg:InputGroup, pg:StereoGroup ;\n";
    text += "    lv2:symbol \"input\" ;\n    rdfs:label \"Input\" .\n\n";
    text += kOutputGroup + "\n    a pg:OutputGroup, pg:StereoGroup ;\n";
    text += "    lv2:symbol \"output\" ;\n    rdfs:label \"Output\" ;\n";
    // Tells hosts that the output group is the processed result of the input group.
    text += "    pg:source " + kInputGroup + " .\n\n";
    // The controls are settings from 0 to 1, not physical quantities: gains
    // show their level through scale points, crossovers have no frequency
    // that holds at every rate.
    text += "<" + std::string(product::kLv2Uri) + "#setting>\n    a units:Unit ;\n";
    text += "    rdfs:label \"setting\" ;\n    units:symbol \"\" ;\n";
    // A printf format for the host: a setting of 0.5 is shown as 0.500000.
    text += "    units:render \"%.6f\" .\n\n";
    return text;
}

// Puts together sorvel.ttl. The prefix lines must come before anything that uses them; rdf, for
// instance, is needed only by the rdf:value lines of the scale points.
std::string plugin() {
    std::string text;
    text += "@prefix doap: <http://usefulinc.com/ns/doap#> .\n";
    text += "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n";
    text += "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n";
    text += "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n";
    text += "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n";
    text += "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    text += "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
    text += "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n";
    text += "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";
    text += groupsAndUnit();
    // lv2-dev does not describe Ardour's extension: say what its URIs are.
    text += "<" + std::string(SORVEL_LV2_INLINEDISPLAY__interface) + "> a lv2:ExtensionData .\n";
    text += "<" + std::string(SORVEL_LV2_INLINEDISPLAY__queue_draw) + "> a lv2:Feature .\n\n";
    text += kPlugin + "\n";
    // The manifest says lv2:Plugin; here only the class, which hosts show as
    // the category (Ardour takes the first type it finds).
    text += "    a lv2:EQPlugin, doap:Project ;\n";
    text += "    doap:name " + lv2::turtleString(product::kName) + " ;\n";
    text += "    doap:license <" + std::string(product::kLicenseUri) + "> ;\n";
    text += "    doap:homepage <" + std::string(product::kHomepage) + "> ;\n";
    text += "    doap:maintainer [\n";
    text += "        foaf:name " + lv2::turtleString(product::kVendor) + " ;\n";
    // The mailbox is written as a URI in angle brackets, not as a quoted string, so the constant
    // has to include its scheme.
    text += "        foaf:mbox <" + std::string(product::kSupportMailto.c_str()) + "> ;\n";
    text += "        foaf:homepage <" + std::string(product::kHomepage) + "> ;\n";
    text += "    ] ;\n";
    text += "    rdfs:comment " + lv2::turtleString(product::kDescription) + " ;\n";
    text += "    lv2:minorVersion " + std::to_string(product::kLv2MinorVersion) + " ;\n";
    text += "    lv2:microVersion " + std::to_string(product::kLv2MicroVersion) + " ;\n";
    // Ardour's inline display: the response curve in the mixer strip.
    text += "    lv2:optionalFeature lv2:hardRTCapable, urid:map, <" +
            std::string(SORVEL_LV2_INLINEDISPLAY__queue_draw) + "> ;\n";
    text += "    lv2:extensionData state:interface, <" +
            std::string(SORVEL_LV2_INLINEDISPLAY__interface) + "> ;\n";
    text += "    pg:mainInput " + kInputGroup + " ;\n";
    text += "    pg:mainOutput " + kOutputGroup + " ;\n";
    text += "    lv2:port\n";
    // Every control port ends in a comma, the last one too, because the audio ports carry on the
    // same list.
    for (int32_t i = 0; i < kNumParameters; ++i)
        text += controlPort(i) + ",\n";
    const size_t audioCount = sizeof lv2::kAudioPorts / sizeof lv2::kAudioPorts[0];
    // The last audio port ends in a full stop, which closes the whole plug-in statement. A new
    // predicate must therefore go before lv2:port, not after this loop.
    for (size_t i = 0; i < audioCount; ++i)
        text += audioPort(lv2::kAudioPorts[i]) + (i + 1 < audioCount ? ",\n" : " .\n");
    return text;
}

bool writeFile(const std::string& path, const std::string& text) {
    // Binary mode keeps the line ends as written on every platform; an existing file is replaced.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Closing flushes what is still buffered, so a full disk may show up only here. The file is
    // closed even after a short write, and both results count.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "generate_ttl: could not write %s\n", path.c_str());
    return written && closed;
}

} // namespace

// Exits with 0 once all three files are written, 1 if one fails and 2 on wrong usage, so a build
// step can stop on it.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_ttl BUNDLE_DIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    // Stops at the first failure and leaves files already written in place. The folder must exist,
    // as opening a file does not create it. The manifest links to the other two by these names, so
    // a rename must be made in both places.
    return writeFile(folder + "/manifest.ttl", manifest()) &&
                   writeFile(folder + "/sorvel.ttl", plugin()) &&
                   writeFile(folder + "/presets.ttl", presets())
               ? 0
               : 1;
}
