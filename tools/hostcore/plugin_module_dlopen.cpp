// Linux shared objects through the system's dynamic loader.
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"

#include <dlfcn.h>

namespace sorvel::hostcore {
namespace {

class SharedObjectModule final : public PluginModule {
public:
    explicit SharedObjectModule(void* handle) : handle_(handle) {}
    ~SharedObjectModule() override { dlclose(handle_); }
    SharedObjectModule(const SharedObjectModule&) = delete;
    SharedObjectModule& operator=(const SharedObjectModule&) = delete;

    ExportedFunction findFunction(const char* name) const override {
        return reinterpret_cast<ExportedFunction>(dlsym(handle_, name));
    }

private:
    void* handle_;
};

} // namespace

std::unique_ptr<PluginModule> loadPluginModule(const std::string& path) {
    // RTLD_LOCAL keeps two plug-ins' symbols apart; a plain file name would
    // search the library path, so a path without a slash is made relative.
    const std::string target = path.find('/') == std::string::npos ? "./" + path : path;
    void* handle = dlopen(target.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        throw HostError("cannot load " + path + ": " + (reason ? reason : "unknown error"));
    }
    return std::make_unique<SharedObjectModule>(handle);
}

} // namespace sorvel::hostcore
