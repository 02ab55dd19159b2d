// Windows modules: the binary lives in Contents/x86_64-win with the bundle's
// name, and InitDll and ExitDll are optional.
#include "tools/vst3host/vst3_module.h"

namespace sorvel::vst3host {

std::string bundleBinaryPath(const std::string& bundle) {
    std::string stem = bundle;
    while (!stem.empty() && (stem.back() == '/' || stem.back() == '\\'))
        stem.pop_back();
    stem = stem.substr(stem.find_last_of("/\\") + 1);
    return bundle + "/Contents/x86_64-win/" + stem;
}

bool enterModule(const hostcore::PluginModule& module) {
    using Entry = bool (*)();
    const auto entry = reinterpret_cast<Entry>(module.findFunction("InitDll"));
    return entry == nullptr || entry();
}

void exitModule(const hostcore::PluginModule& module) {
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(module.findFunction("ExitDll")))
        exit();
}

} // namespace sorvel::vst3host
