// Windows DLLs through the system loader (Wine's, in the tests).
#include "tools/hostcore/host_error.h"
#include "tools/hostcore/plugin_module.h"

#include <windows.h>

namespace sorvel::hostcore {
namespace {

class DynamicLinkModule final : public PluginModule {
public:
    explicit DynamicLinkModule(HMODULE handle) : handle_(handle) {}
    ~DynamicLinkModule() override { FreeLibrary(handle_); }
    DynamicLinkModule(const DynamicLinkModule&) = delete;
    DynamicLinkModule& operator=(const DynamicLinkModule&) = delete;

    ExportedFunction findFunction(const char* name) const override {
        return reinterpret_cast<ExportedFunction>(GetProcAddress(handle_, name));
    }

private:
    HMODULE handle_;
};

} // namespace

std::unique_ptr<PluginModule> loadPluginModule(const std::string& path) {
    // No error dialog boxes: a test run has nobody to click them away.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE handle = LoadLibraryA(path.c_str());
    if (handle == nullptr)
        throw HostError("cannot load " + path + ": Windows error " +
                        std::to_string(GetLastError()));
    return std::make_unique<DynamicLinkModule>(handle);
}

} // namespace sorvel::hostcore
