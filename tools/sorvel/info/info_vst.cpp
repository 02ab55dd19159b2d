// `sorvel info --vst --json`: what a host sees of a VST 2.4 plug-in binary.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"
#include "tools/sorvel/command_line/command_error.h"
#include "tools/sorvel/info/info_json.h"
#include "tools/sorvel/render/backends.h"
#include "tools/vsthost/plugin_session.h"

#include <string>

namespace sorvel::cli {
namespace {

using vsthost::PluginSession;
using vsthost::ProcessPrecision;

} // namespace

// Gathers the whole document while the session is open, closes the session and only then prints,
// so a HostError on the way leaves no half-written JSON on standard output. ordered_json keeps
// keys in insertion order, so the order of the entries below is the order a reader sees.
void printVstJson(const std::string& pluginPath) {
    try {
        const auto module = hostcore::loadPluginModule(pluginPath);
        PluginSession session(*module, pluginPath);
        session.open(vsthost::kDefaultSampleRate, vsthost::kDefaultBlockSize,
                     ProcessPrecision::Single);
        const AEffect& effect = session.effect();
        // Made an array explicitly: a plug-in whose numParams is 0 then prints [], where a
        // default-constructed JSON value would print null.
        nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
        // VST parameters are normalised: 0..1 is the whole range.
        for (int32_t i = 0; i < effect.numParams; ++i)
            parameters.push_back({{"index", i},
                                  {"name", session.parameterName(i)},
                                  {"minimum", 0.0},
                                  {"maximum", 1.0},
                                  {"default", session.getParameter(i)},
                                  {"label", session.parameterLabel(i)},
                                  {"display", session.parameterDisplay(i)}});
        // The ID packs four characters with the first in the highest byte, so 0x41424344 gives
        // "ABCD". The unsigned cast makes an ID with its top bit set shift as plain bits, and
        // char() keeps the low 8 bits of each step.
        std::string id;
        for (int shift = 24; shift >= 0; shift -= 8)
            id += char(uint32_t(effect.uniqueID) >> shift);
        const nlohmann::ordered_json document = {{"kind", "vst"},
                                                 {"path", pluginPath},
                                                 {"name", session.effectName()},
                                                 {"vendor", session.vendorString()},
                                                 {"product", session.productString()},
                                                 {"vendor_version", session.vendorVersion()},
                                                 {"unique_id", id},
                                                 {"unique_id_number", effect.uniqueID},
                                                 {"inputs", effect.numInputs},
                                                 {"outputs", effect.numOutputs},
                                                 {"parameters", parameters}};
        // The effect reference was obtained from the session, so whatever is read through it must
        // be in the document before this call. The JSON holds its own copies.
        session.close();
        // A name with bytes that are not UTF-8 is shown with replacements, not refused.
        printJson(document);
    } catch (const hostcore::HostError& error) {
        throw CommandError(error.what());
    }
}

} // namespace sorvel::cli
