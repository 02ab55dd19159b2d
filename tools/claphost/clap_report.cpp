/*
 * Writes a plain-text description of a loaded CLAP file, first the file's own version and plug-in
 * count, then one section per plug-in. Each section creates a temporary instance, because ports,
 * parameters and extensions are read from an instance and not from the library. Text is written as
 * it is gathered, so a failure partway leaves the earlier sections in the output.
 */
#include "tools/claphost/clap_report.h"

#include "tools/claphost/clap_instance.h"

#include <string>

namespace sorvel::claphost {
namespace {

// Passing a null pointer to %s is undefined, so an absent descriptor text is printed as nothing.
const char* orEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// Walks an array that ends with a null pointer; a null array gives an empty string. The entries
// "a" and "b" become "a, b".
std::string features(const clapabi::PluginDescriptor& d) {
    std::string list;
    for (const char* const* f = d.features; f != nullptr && *f != nullptr; ++f)
        list += (list.empty() ? "" : ", ") + std::string(*f);
    return list;
}

// Names are joined in the fixed order of the tests below, whatever other bits are set: main and
// 64-bit support give "main, 64-bit", and none of the three gives an empty string.
std::string portFlags(uint32_t flags) {
    std::string names;
    auto add = [&names](const char* name) {
        names += (names.empty() ? "" : ", ") + std::string(name);
    };
    if (flags & clapabi::kAudioPortIsMain)
        add("main");
    if (flags & clapabi::kAudioPortSupports64Bits)
        add("64-bit");
    if (flags & clapabi::kAudioPortPrefers64Bits)
        add("prefers 64-bit");
    return names;
}

void printPorts(const char* title, const std::vector<AudioPort>& ports, std::FILE* out) {
    std::fprintf(out, "%-13s %zu\n", title, ports.size());
    for (size_t i = 0; i < ports.size(); ++i)
        std::fprintf(out, "  %zu  %s, %u channels, %s (%s)\n", i, ports[i].name.c_str(),
                     ports[i].channelCount, ports[i].portType.c_str(),
                     portFlags(ports[i].flags).c_str());
}

// The instance lasts for this call only, so plug-ins are created and destroyed one after another
// and never exist side by side. It is neither activated nor asked to process.
void printPlugin(const ClapLibrary& library, uint32_t index, std::FILE* out) {
    ClapInstance instance(library, index);
    const clapabi::PluginDescriptor& d = instance.descriptor();
    std::fprintf(out, "plugin id:    %s\n", orEmpty(d.id));
    std::fprintf(out, "name:         %s\n", orEmpty(d.name));
    std::fprintf(out, "vendor:       %s\n", orEmpty(d.vendor));
    std::fprintf(out, "version:      %s\n", orEmpty(d.version));
    std::fprintf(out, "description:  %s\n", orEmpty(d.description));
    std::fprintf(out, "features:     %s\n", features(d).c_str());
    std::fprintf(out, "extensions:   params %s, state %s, audio-ports %s\n",
                 instance.hasExtension(clapabi::kExtParams) ? "yes" : "no",
                 instance.hasExtension(clapabi::kExtState) ? "yes" : "no",
                 instance.hasExtension(clapabi::kExtAudioPorts) ? "yes" : "no");
    printPorts("audio inputs:", instance.inputPorts(), out);
    printPorts("audio outputs:", instance.outputPorts(), out);
    const auto& parameters = instance.parameters();
    std::fprintf(out, "parameters:   %zu\n", parameters.size());
    // The widths must match those of the row format below. They pad but do not cut, so a name over
    // 24 characters pushes its row to the right.
    std::fprintf(out, "  %5s  %-24s %10s %10s %10s  %s\n", "id", "name", "minimum", "maximum",
                 "default", "display");
    for (const ParameterInfo& p : parameters) {
        // The display column shows the current value, which may differ from the default printed
        // beside it.
        const double value = instance.parameterValue(p.id);
        std::fprintf(out, "  %5u  %-24s %10g %10g %10g  %s\n", p.id, p.name.c_str(), p.minValue,
                     p.maxValue, p.defaultValue, instance.valueText(p.id, value).c_str());
    }
}

} // namespace

void printClapReport(const ClapLibrary& library, std::FILE* out) {
    const clapabi::Version& v = library.entry().clapVersion;
    std::fprintf(out, "clap version: %u.%u.%u\n", v.major, v.minor, v.revision);
    const uint32_t count = library.pluginCount();
    std::fprintf(out, "plug-ins:     %u\n", count);
    // A file without plug-ins is no error here: the report ends after a count of 0, whereas
    // openClap throws.
    for (uint32_t i = 0; i < count; ++i) {
        std::fprintf(out, "\n");
        printPlugin(library, i, out);
    }
}

} // namespace sorvel::claphost
