/*
 * Loads a CLAP file and brings its entry to the point where plug-ins can be created. The
 * constructor checks each step before relying on it: symbol, version, entry functions, init,
 * factory. Once it succeeds, entry_ and factory_ are non-null until destruction.
 */
#include "tools/claphost/clap_library.h"

#include "tools/hostcore/host_error.h"

namespace sorvel::claphost {

using hostcore::HostError;

ClapLibrary::ClapLibrary(const std::string& path)
    : path_(path), module_(hostcore::loadPluginModule(path)) {
    // clap_entry is an exported object, not a function.
    entry_ =
        reinterpret_cast<const clapabi::PluginEntry*>(module_->findFunction(clapabi::kEntrySymbol));
    if (entry_ == nullptr)
        throw HostError(path + " exports no clap_entry: not a CLAP plug-in");
    // The version is judged before the entry's function pointers are looked at.
    const clapabi::Version& v = entry_->clapVersion;
    if (!clapabi::versionIsCompatible(v))
        throw HostError(path + " declares CLAP " + std::to_string(v.major) + "." +
                        std::to_string(v.minor) + "." + std::to_string(v.revision) +
                        ", which this host does not speak");
    // deinit is checked up front because the destructor calls it unconditionally.
    if (entry_->init == nullptr || entry_->getFactory == nullptr || entry_->deinit == nullptr)
        throw HostError(path + ": clap_entry lacks init, deinit or get_factory");
    // A refused init is not paired with deinit; only the module is released.
    if (!entry_->init(path.c_str()))
        throw HostError(path + ": clap_entry.init refused");
    factory_ =
        static_cast<const clapabi::PluginFactory*>(entry_->getFactory(clapabi::kPluginFactoryId));
    if (factory_ == nullptr || factory_->getPluginCount == nullptr ||
        factory_->getPluginDescriptor == nullptr || factory_->createPlugin == nullptr) {
        // init has succeeded but the destructor will not run after a throw, so deinit is called
        // here.
        entry_->deinit();
        throw HostError(path + " has no usable plug-in factory");
    }
}

// module_ is destroyed after this body, so the plug-in's code is still loaded while deinit runs.
ClapLibrary::~ClapLibrary() {
    entry_->deinit();
}

uint32_t ClapLibrary::pluginCount() const {
    return factory_->getPluginCount(factory_);
}

const clapabi::PluginDescriptor& ClapLibrary::descriptor(uint32_t index) const {
    // The index goes to the factory unchecked, and null is its answer for a bad one. A null id is
    // refused too, as ClapInstance builds its label from it.
    const clapabi::PluginDescriptor* d = factory_->getPluginDescriptor(factory_, index);
    if (d == nullptr || d->id == nullptr)
        throw HostError(path_ + ": the factory has no plug-in descriptor at index " +
                        std::to_string(index));
    return *d;
}

} // namespace sorvel::claphost
