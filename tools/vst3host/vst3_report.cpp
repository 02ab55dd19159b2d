/*
 * Writes a module's factory and classes as aligned text. Each class gets its identity lines first;
 * an audio class is then also instantiated, since its buses, parameters and display texts can only
 * be asked of a live instance. Fixed-size character fields from the plug-in pass through a bounded
 * conversion before printing.
 */
#include "tools/vst3host/vst3_report.h"

#include "tools/vst3host/vst3_instance.h"

#include <cstring>
#include <string>

namespace sorvel::vst3host {

using namespace vst3abi;

namespace {

// The array size is deduced from the field, so a text that fills it without a terminator ends at
// the field's edge.
template <size_t Size> std::string text(const char (&field)[Size]) {
    return std::string(field, strnlen(field, Size));
}

// The identifier as its four words in hex, as the format writes class IDs,
// whatever the platform's byte order in memory.
std::string uidText(const TUID uid) {
    // The order table gives the printed position of each byte in memory: if its entry 0 were 3,
    // uid[0] would be printed fourth. It must hold 0 to 15 once each, or some of these bytes would
    // stay unset.
    unsigned char words[16];
    for (int i = 0; i < 16; ++i)
        words[kUidByteOrder[i]] = uint8_t(uid[i]);
    std::string hex;
    // Two hex digits and the terminator.
    char digits[3];
    for (const unsigned char byte : words) {
        std::snprintf(digits, sizeof digits, "%02X", unsigned(byte));
        hex += digits;
    }
    return hex;
}

// The word "active" reflects the bus's default-active flag, not a state that was set on the
// instance.
void printBuses(const char* title, const std::vector<BusDescription>& buses, std::FILE* out) {
    std::fprintf(out, "%-13s %zu\n", title, buses.size());
    for (size_t i = 0; i < buses.size(); ++i)
        std::fprintf(out, "  %zu  %s, %d channels (%s%s)\n", i, buses[i].name.c_str(),
                     buses[i].channelCount, buses[i].busType == kMain ? "main" : "aux",
                     (buses[i].flags & kDefaultActive) != 0 ? ", active" : "");
}

void printClass(const Vst3Module& module, size_t index, std::FILE* out) {
    const Vst3Module::ClassDescription& c = module.classes()[index];
    std::fprintf(out, "class id:     %s\n", uidText(c.info.cid).c_str());
    std::fprintf(out, "name:         %s\n", text(c.info.name).c_str());
    std::fprintf(out, "category:     %s\n", text(c.info.category).c_str());
    if (c.hasInfo2) {
        std::fprintf(out, "vendor:       %s\n", text(c.info2.vendor).c_str());
        std::fprintf(out, "version:      %s\n", text(c.info2.version).c_str());
        std::fprintf(out, "sdk version:  %s\n", text(c.info2.sdkVersion).c_str());
        std::fprintf(out, "subcategories: %s\n", text(c.info2.subCategories).c_str());
        std::fprintf(out, "class flags:  %u\n", c.info2.classFlags);
    }
    // Other classes, such as separate controllers, end here and are not instantiated.
    if (text(c.info.category) != kAudioModuleClass)
        return;
    // Lives until the function returns, so the instance of one class is gone before the next class
    // is printed.
    Vst3Instance instance(module, index);
    std::fprintf(out, "controller:   %s\n",
                 instance.singleObject() ? "the component itself" : "a class of its own");
    printBuses("audio inputs:", instance.inputBuses(), out);
    printBuses("audio outputs:", instance.outputBuses(), out);
    const auto& parameters = instance.parameters();
    std::fprintf(out, "parameters:   %zu\n", parameters.size());
    std::fprintf(out, "  %5s  %-24s %-8s %10s  %s\n", "id", "title", "units", "default", "display");
    for (const ParameterDescription& p : parameters) {
        // The display column shows the current value as text, so it need not match the default
        // printed beside it.
        const double value = instance.parameterValue(p.id);
        std::fprintf(out, "  %5u  %-24s %-8s %10g  %s\n", p.id, p.title.c_str(), p.units.c_str(),
                     p.defaultValue, instance.valueText(p.id, value).c_str());
    }
}

} // namespace

// The factory information is fetched before the first line is written, so if the factory refuses
// it, the HostError leaves no partial report.
void printVst3Report(const Vst3Module& module, std::FILE* out) {
    const PFactoryInfo info = module.factoryInfo();
    std::fprintf(out, "module:       %s\n", module.binaryPath().c_str());
    std::fprintf(out, "factory:      %s\n", text(info.vendor).c_str());
    std::fprintf(out, "classes:      %zu\n", module.classes().size());
    for (size_t i = 0; i < module.classes().size(); ++i) {
        std::fprintf(out, "\n");
        printClass(module, i, out);
    }
}

} // namespace sorvel::vst3host
