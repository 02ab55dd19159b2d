// The component's only export and its dispatcher.
#include "au/sorvel.h"

#include "au/kit/ComponentBase.h"
#include "au/kit/CoreServices/CoreServices.h"

#include <memory>
#include <new>

using sorvel::au::Sorvel;

namespace {

OSStatus OpenInstance(ComponentParameters& params) {
    ComponentInitLocker lock; // opens run one at a time in the whole process
    if (params.paramSize < sizeof(long) || params.params[0] == 0)
        return paramErr;
    const auto instance = reinterpret_cast<ComponentInstance>(params.params[0]);
    std::unique_ptr<Sorvel> unit(new Sorvel(instance));
    unit->PostConstructor();
    SetComponentInstanceStorage(instance, reinterpret_cast<Handle>(unit.get()));
    unit.release(); // now owned by the instance; close deletes it
    return noErr;
}

} // namespace

// Open and close: the host's main thread. Other selectors: the thread each
// Audio Unit call allows (render and reset on the render thread, properties
// and parameters from any thread).
template <>
OSStatus ComponentEntryPoint<Sorvel>::Dispatch(ComponentParameters* params, Sorvel* obj) {
    try {
        if (params != nullptr && params->what == kComponentOpenSelect)
            return OpenInstance(*params);
        return AUBase::ComponentEntryDispatch(params, obj);
    } catch (OSStatus status) {
        return status;
    } catch (OSErr error) {
        return OSStatus(error);
    } catch (const std::bad_alloc&) {
        return memFullErr;
    } catch (...) {
        return -1;
    }
}

// Any thread, as the selector in `params` allows (see the dispatcher).
extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj) {
    return ComponentEntryPoint<Sorvel>::Dispatch(params, static_cast<Sorvel*>(obj));
}
