// Writes the bundle's description, manifest.ttl and sorvel.ttl, from the
// product description and the plug-in's port layout, so the ports a host
// reads can never disagree with the code. Usage: generate_ttl BUNDLE_DIR
#include "lv2/ports.h"
#include "product/identity.h"
#include "product/parameters.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace {

using namespace sorvel;

// A Turtle decimal that reads back as the same 32-bit float.
std::string decimal(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", double(value));
    std::string result = text;
    if (result.find_first_of(".e") == std::string::npos)
        result += ".0";
    return result;
}

std::string quoted(const char* text) {
    return std::string("\"") + text + "\"";
}

// Port symbols must be C identifiers: the parameter name in lower case.
std::string symbolFor(const char* name) {
    std::string symbol;
    for (const char* c = name; *c != '\0'; ++c)
        symbol += std::isalnum(static_cast<unsigned char>(*c))
                      ? char(std::tolower(static_cast<unsigned char>(*c)))
                      : '_';
    return symbol;
}

std::string manifest() {
    std::string text;
    text += "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n";
    text += "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n\n";
    text += "<" + std::string(product::kLv2Uri) + ">\n";
    text += "    a lv2:Plugin ;\n";
    text += "    lv2:binary <" + std::string(product::kLv2BinaryName) + "> ;\n";
    text += "    rdfs:seeAlso <sorvel.ttl> .\n";
    return text;
}

std::string controlPort(int32_t index) {
    std::string text = "    [\n";
    text += "        a lv2:InputPort, lv2:ControlPort ;\n";
    text += "        lv2:index " + std::to_string(index) + " ;\n";
    text += "        lv2:symbol " + quoted(symbolFor(kParameterTable[index].name).c_str()) + " ;\n";
    text += "        lv2:name " + quoted(kParameterTable[index].name) + " ;\n";
    text += "        lv2:default " + decimal(kParameterTable[index].defaultValue) + " ;\n";
    text += "        lv2:minimum " + decimal(kParameterTable[index].minimum) + " ;\n";
    text += "        lv2:maximum " + decimal(kParameterTable[index].maximum) + " ;\n";
    text += "    ]";
    return text;
}

std::string audioPort(const lv2::AudioPortInfo& port) {
    std::string text = "    [\n";
    text += std::string("        a lv2:") + (port.isInput ? "InputPort" : "OutputPort") +
            ", lv2:AudioPort ;\n";
    text += "        lv2:index " + std::to_string(port.index) + " ;\n";
    text += "        lv2:symbol " + quoted(port.symbol) + " ;\n";
    text += "        lv2:name " + quoted(port.name) + " ;\n";
    text += "    ]";
    return text;
}

std::string plugin() {
    std::string text;
    text += "@prefix doap: <http://usefulinc.com/ns/doap#> .\n";
    text += "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n";
    text += "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n";
    text += "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n";
    text += "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n";
    text += "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";
    text += "<" + std::string(product::kLv2Uri) + ">\n";
    // The manifest says lv2:Plugin; here only the class, which hosts show as
    // the category (Ardour takes the first type it finds).
    text += "    a lv2:EQPlugin, doap:Project ;\n";
    text += "    doap:name " + quoted(product::kName) + " ;\n";
    text += "    doap:maintainer [ foaf:name " + quoted(product::kVendor) + " ] ;\n";
    text += "    rdfs:comment " + quoted(product::kDescription) + " ;\n";
    // LV2 versions have no major number; an even minor and micro mark a release.
    text += "    lv2:minorVersion " + std::to_string(product::kVersionMinor) + " ;\n";
    text += "    lv2:microVersion " + std::to_string(product::kVersionPatch) + " ;\n";
    text += "    lv2:optionalFeature lv2:hardRTCapable, urid:map ;\n";
    text += "    lv2:extensionData state:interface ;\n";
    text += "    lv2:port\n";
    for (int32_t i = 0; i < kNumParameters; ++i)
        text += controlPort(i) + ",\n";
    const size_t audioCount = sizeof lv2::kAudioPorts / sizeof lv2::kAudioPorts[0];
    for (size_t i = 0; i < audioCount; ++i)
        text += audioPort(lv2::kAudioPorts[i]) + (i + 1 < audioCount ? ",\n" : " .\n");
    return text;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "generate_ttl: could not write %s\n", path.c_str());
    return written && closed;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_ttl BUNDLE_DIR\n");
        return 2;
    }
    const std::string folder = argv[1];
    return writeFile(folder + "/manifest.ttl", manifest()) &&
                   writeFile(folder + "/sorvel.ttl", plugin())
               ? 0
               : 1;
}
