// Linux modules: the binary lives in Contents/x86_64-linux and is entered
// with ModuleEntry, left with ModuleExit.
#include "tools/vst3host/vst3_module.h"

namespace sorvel::vst3host {

// "/opt/Gain.vst3" gives "/opt/Gain.vst3/Contents/x86_64-linux/Gain.so".
std::string bundleBinaryPath(const std::string& bundle) {
    std::string stem = bundle;
    // A trailing slash would otherwise leave an empty name after the last slash.
    while (!stem.empty() && stem.back() == '/')
        stem.pop_back();
    // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
    stem = stem.substr(stem.find_last_of('/') + 1);
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".vst3") == 0)
        stem.resize(stem.size() - 5);
    return bundle + "/Contents/x86_64-linux/" + stem + ".so";
}

bool enterModule(const hostcore::PluginModule& module) {
    using Entry = bool (*)(void*);
    const auto entry = reinterpret_cast<Entry>(module.findFunction("ModuleEntry"));
    // A module that lacks ModuleEntry counts as not entered.
    return entry != nullptr && entry(nullptr);
}

void exitModule(const hostcore::PluginModule& module) {
    using Exit = bool (*)();
    if (const auto exit = reinterpret_cast<Exit>(module.findFunction("ModuleExit")))
        exit();
}

} // namespace sorvel::vst3host
