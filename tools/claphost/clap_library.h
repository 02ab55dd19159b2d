// A CLAP plug-in file, loaded and its entry initialised as a host does, and
// the plug-in factory inside it.
#pragma once

#include "clap/abi/entry.h"
#include "tools/hostcore/plugin_module.h"

#include <memory>
#include <string>

namespace sorvel::claphost {

class ClapLibrary {
public:
    // Throws HostError when the file cannot be loaded, exports no clap_entry,
    // declares another major CLAP version, refuses init or has no factory.
    explicit ClapLibrary(const std::string& path);
    ~ClapLibrary(); // calls deinit, then unloads
    ClapLibrary(const ClapLibrary&) = delete;
    ClapLibrary& operator=(const ClapLibrary&) = delete;

    const std::string& path() const { return path_; }
    const clapabi::PluginEntry& entry() const { return *entry_; }
    const clapabi::PluginFactory& factory() const { return *factory_; }
    uint32_t pluginCount() const;
    // Throws HostError when the factory has no descriptor at the index.
    const clapabi::PluginDescriptor& descriptor(uint32_t index) const;

private:
    std::string path_;
    std::unique_ptr<hostcore::PluginModule> module_;
    const clapabi::PluginEntry* entry_ = nullptr;
    const clapabi::PluginFactory* factory_ = nullptr;
};

} // namespace sorvel::claphost
