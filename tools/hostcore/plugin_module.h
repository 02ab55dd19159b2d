// A loaded plug-in binary. Each platform's loader lives in its own file
// (dlopen, LoadLibrary, or the test-only PE loader for 32-bit DLLs); a build
// links exactly one of them.
#pragma once

#include <memory>
#include <string>

namespace sorvel::hostcore {

// Any exported function, to be cast to its real type by the caller.
using ExportedFunction = void (*)();

class PluginModule {
public:
    virtual ~PluginModule() = default;
    // Null when the binary does not export the name.
    virtual ExportedFunction findFunction(const char* name) const = 0;
};

// Throws HostError naming the path and the loader's reason.
std::unique_ptr<PluginModule> loadPluginModule(const std::string& path);

} // namespace sorvel::hostcore
