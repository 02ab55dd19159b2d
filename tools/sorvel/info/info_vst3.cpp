// `sorvel info --vst3 --json`: what a host sees of a VST3 module's classes.
#include "tools/hostcore/host_error.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/vst3host/vst3_instance.h"
#include "tools/vst3host/vst3_module.h"

#include <string>

namespace sorvel::cli {
namespace {

using vst3host::Vst3Instance;
using vst3host::Vst3Module;

// A fixed-size text field of a factory record, which need not be terminated.
template <size_t Size> std::string text(const char (&field)[Size]) {
    // The bound is tested before the character is read, so a field without a terminator stops at
    // its declared size: a char[4] holding "abcd" gives all four characters, and one holding "ab",
    // a zero and "x" gives "ab".
    size_t length = 0;
    while (length < Size && field[length] != '\0')
        ++length;
    return std::string(field, length);
}

} // namespace

// Describes each class of the module in factory order and prints once at the end, so a class that
// fails with a HostError leaves no partial JSON behind.
void printVst3Json(const std::string& pluginPath) {
    try {
        const Vst3Module module(pluginPath);
        const vst3abi::PFactoryInfo factory = module.factoryInfo();
        nlohmann::ordered_json classes = nlohmann::ordered_json::array();
        // Counted by index because Vst3Instance below picks its class by the position in this
        // list.
        for (size_t index = 0; index < module.classes().size(); ++index) {
            const Vst3Module::ClassDescription& c = module.classes()[index];
            nlohmann::ordered_json entry = {{"name", text(c.info.name)},
                                            {"category", text(c.info.category)}};
            // Without the second record these three keys are left out altogether, so a reader can
            // tell an absent record from an empty field.
            if (c.hasInfo2) {
                entry["subcategories"] = text(c.info2.subCategories);
                entry["vendor"] = text(c.info2.vendor);
                entry["version"] = text(c.info2.version);
            }
            // Other classes are listed without being instantiated and get no "parameters" key; an
            // audio class without parameters gets an empty array.
            if (text(c.info.category) == vst3abi::kAudioModuleClass) {
                // Lives only for this block, so one class's instance is destroyed before the next
                // is created, and the module declared above outlives them all.
                const Vst3Instance instance(module, index);
                nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
                for (const vst3host::ParameterDescription& p : instance.parameters())
                    parameters.push_back({{"id", p.id},
                                          {"name", p.title},
                                          {"units", p.units},
                                          {"minimum", 0.0},
                                          {"maximum", 1.0},
                                          {"default", p.defaultValue},
                                          {"display", instance.valueText(p.id, p.defaultValue)}});
                entry["parameters"] = parameters;
            }
            classes.push_back(entry);
        }
        // The vendor here is the factory's; a class entry may carry its own from its second
        // record.
        const nlohmann::ordered_json document = {{"kind", "vst3"},
                                                 {"path", pluginPath},
                                                 {"vendor", text(factory.vendor)},
                                                 {"url", text(factory.url)},
                                                 {"classes", classes}};
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
