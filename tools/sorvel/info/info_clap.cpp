// `sorvel info --clap --json`: what a host sees of the plug-ins in a CLAP file.
#include "tools/claphost/clap_instance.h"
#include "tools/claphost/clap_library.h"
#include "tools/hostcore/host_error.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"

#include <string>

namespace sorvel::cli {
namespace {

using claphost::ClapInstance;
using claphost::ClapLibrary;

} // namespace

// Gathers every plug-in into one document and prints it only at the end, so a HostError halfway
// through puts no partial JSON on standard output. The error goes on as a CommandError with the
// same text. A library that counts no plug-ins gives an empty "plugins" array.
void printClapJson(const std::string& pluginPath) {
    try {
        const ClapLibrary library(pluginPath);
        nlohmann::ordered_json plugins = nlohmann::ordered_json::array();
        for (uint32_t index = 0; index < library.pluginCount(); ++index) {
            // Parameters and their display texts are asked of an instance, so each plug-in is
            // instantiated in turn. The library is declared outside the loop and outlives every
            // instance.
            ClapInstance instance(library, index);
            const auto& d = instance.descriptor();
            // Building a std::string from a null pointer is undefined, so a descriptor field that
            // is null is shown as an empty string.
            const auto text = [](const char* t) { return std::string(t != nullptr ? t : ""); };
            nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
            for (const claphost::ParameterInfo& p : instance.parameters())
                parameters.push_back({{"id", p.id},
                                      {"name", p.name},
                                      {"minimum", p.minValue},
                                      {"maximum", p.maxValue},
                                      {"default", p.defaultValue},
                                      {"display", instance.valueText(p.id, p.defaultValue)}});
            // The texts are copied into the document here, while the instance that supplied the
            // descriptor is still alive.
            plugins.push_back({{"id", text(d.id)},
                               {"name", text(d.name)},
                               {"vendor", text(d.vendor)},
                               {"version", text(d.version)},
                               {"description", text(d.description)},
                               {"parameters", parameters}});
        }
        const nlohmann::ordered_json document = {
            {"kind", "clap"}, {"path", pluginPath}, {"plugins", plugins}};
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
