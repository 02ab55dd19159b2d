// A VST3 module, loaded from its bundle (or its binary) and entered as a
// host does, and the plug-in factory inside it.
#pragma once

#include "tools/hostcore/plugin_module.h"
#include "vst3/interface/factory.h"

#include <memory>
#include <string>
#include <vector>

namespace sorvel::vst3host {

class Vst3Module {
public:
    // Throws HostError when the binary cannot be loaded, lacks
    // GetPluginFactory, refuses the module entry or has no factory.
    explicit Vst3Module(const std::string& path);
    ~Vst3Module(); // releases the factory, calls the module exit, unloads
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    const std::string& path() const { return path_; }
    const std::string& binaryPath() const { return binaryPath_; }
    vst3abi::IPluginFactory& factory() const { return *factory_; }
    // Null when the factory is not an IPluginFactory2.
    vst3abi::IPluginFactory2* factory2() const { return factory2_; }
    vst3abi::PFactoryInfo factoryInfo() const;
    // The factory's classes in its order; classInfo2 filled where it can.
    struct ClassDescription {
        vst3abi::PClassInfo info;
        bool hasInfo2;
        vst3abi::PClassInfo2 info2;
    };
    const std::vector<ClassDescription>& classes() const { return classes_; }
    // Index into classes() of the first audio module class; throws when none.
    size_t firstAudioModule() const;

private:
    std::string path_, binaryPath_;
    std::unique_ptr<hostcore::PluginModule> module_;
    bool entered_ = false;
    vst3abi::IPluginFactory* factory_ = nullptr;
    vst3abi::IPluginFactory2* factory2_ = nullptr;
    std::vector<ClassDescription> classes_;
};

// Each platform's module conventions (module_entry_*.cpp): the binary inside
// a bundle folder, and the calls after loading and before unloading.
std::string bundleBinaryPath(const std::string& bundle);
bool enterModule(const hostcore::PluginModule& module);
void exitModule(const hostcore::PluginModule& module);

} // namespace sorvel::vst3host
