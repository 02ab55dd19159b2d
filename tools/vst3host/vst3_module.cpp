/*
 * Loads a VST3 module, enters it, takes its factory and reads the class list once in the
 * constructor; later lookups use that stored list, while factoryInfo asks the factory again.
 * Teardown runs backwards: the factory pointers are released, the module exit is called, and
 * module_ goes last, as a member, after the destructor body.
 */
#include "tools/vst3host/vst3_module.h"

#include "tools/hostcore/host_error.h"

#include <cstring>
#include <filesystem>

namespace sorvel::vst3host {

using namespace vst3abi;
using hostcore::HostError;

namespace {

// A folder is a bundle; anything else is taken as the binary itself.
std::string binaryFor(const std::string& path) {
    // The error_code overload does not throw, so a path that does not exist counts as no folder
    // and goes on unchanged to the loader.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return bundleBinaryPath(path);
    return path;
}

} // namespace

Vst3Module::Vst3Module(const std::string& path)
    : path_(path), binaryPath_(binaryFor(path)), module_(hostcore::loadPluginModule(binaryPath_)) {
    using GetFactory = IPluginFactory* (*)();
    const auto getFactory = reinterpret_cast<GetFactory>(module_->findFunction("GetPluginFactory"));
    if (getFactory == nullptr)
        throw HostError(binaryPath_ + " exports no GetPluginFactory: not a VST3 module");
    if (!enterModule(*module_))
        throw HostError(binaryPath_ + ": the module entry refused");
    entered_ = true;
    factory_ = getFactory();
    if (factory_ == nullptr) {
        // The destructor does not run when the constructor throws, so the exit that pairs with the
        // successful entry is called here.
        exitModule(*module_);
        throw HostError(binaryPath_ + " has no plug-in factory");
    }
    void* second = nullptr;
    if (factory_->queryInterface(IPluginFactory2::kIid.bytes, &second) == kResultOk)
        factory2_ = static_cast<IPluginFactory2*>(second);
    const int32 count = factory_->countClasses();
    for (int32 i = 0; i < count; ++i) {
        // A class without basic information is skipped, so an index into classes_ can be lower
        // than the factory's own index for the same class.
        ClassDescription description{};
        if (factory_->getClassInfo(i, &description.info) != kResultOk)
            continue;
        description.hasInfo2 =
            factory2_ != nullptr && factory2_->getClassInfo2(i, &description.info2) == kResultOk;
        classes_.push_back(description);
    }
}

Vst3Module::~Vst3Module() {
    if (factory2_ != nullptr)
        factory2_->release();
    factory_->release();
    if (entered_)
        exitModule(*module_);
}

PFactoryInfo Vst3Module::factoryInfo() const {
    PFactoryInfo info{};
    if (factory_->getFactoryInfo(&info) != kResultOk)
        throw HostError(binaryPath_ + ": the factory gives no factory information");
    return info;
}

// The comparison stops at the field's size, so a category that fills its field without a
// terminator is not read past its end.
size_t Vst3Module::firstAudioModule() const {
    for (size_t i = 0; i < classes_.size(); ++i)
        if (std::strncmp(classes_[i].info.category, kAudioModuleClass,
                         sizeof classes_[i].info.category) == 0)
            return i;
    throw HostError(binaryPath_ + " holds no audio module class");
}

} // namespace sorvel::vst3host
