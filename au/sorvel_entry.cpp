// The component's exports and its dispatcher.
#include "au/sorvel_entry.h"

#include "au/sorvel.h"

#include "au/kit/AUPlugInDispatch.h"
#include "au/kit/ComponentBase.h"
#include "au/kit/CoreServices/CoreServices.h"

#include <memory>
#include <new>

using sorvel::au::Sorvel;

namespace {

Sorvel* NewSorvel(ComponentInstance instance) {
    ComponentInitLocker lock; // opens run one at a time in the whole process
    std::unique_ptr<Sorvel> unit(new Sorvel(instance));
    unit->PostConstructor();
    return unit.release();
}

OSStatus OpenInstance(ComponentParameters& params) {
    if (params.paramSize < sizeof(long) || params.params[0] == 0)
        return paramErr;
    const auto instance = reinterpret_cast<ComponentInstance>(params.params[0]);
    // Now owned by the instance; close deletes it.
    SetComponentInstanceStorage(instance, reinterpret_cast<Handle>(NewSorvel(instance)));
    return noErr;
}

// Every exception becomes a status: a thrown status gives its own value.
template <typename Call> OSStatus statusOf(Call call) {
    try {
        return call();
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

} // namespace

// Open and close: the host's main thread. Other selectors: the thread each
// Audio Unit call allows (render and reset on the render thread, properties
// and parameters from any thread).
template <>
OSStatus ComponentEntryPoint<Sorvel>::Dispatch(ComponentParameters* params, Sorvel* obj) {
    return statusOf([params, obj] {
        if (params != nullptr && params->what == kComponentOpenSelect)
            return OpenInstance(*params);
        return AUBase::ComponentEntryDispatch(params, obj);
    });
}

// The host's main thread, through the AudioComponent factory's open.
template <> OSStatus ComponentEntryPoint<Sorvel>::Open(ComponentInstance instance, Sorvel*& obj) {
    obj = nullptr;
    if (instance == nullptr)
        return paramErr;
    return statusOf([instance, &obj] {
        obj = NewSorvel(instance);
        return noErr;
    });
}

// Any thread, as the selector in `params` allows (see the dispatcher).
extern "C" OSStatus SorvelEntry(ComponentParameters* params, void* obj) {
    return ComponentEntryPoint<Sorvel>::Dispatch(params, static_cast<Sorvel*>(obj));
}

// The host's main thread, when it opens a unit by its AudioComponents entry.
extern "C" AudioComponentPlugInInterface* SorvelFactory(const AudioComponentDescription* inDesc) {
    return AUPlugInFactory<Sorvel>::Factory(inDesc);
}
