// Stand-in for the SDK's component base: the object a component instance
// stores, the dispatcher for the Component Manager's own selectors, the
// process-wide open lock and the entry point template.
#pragma once

#include "au/kit/CoreServices/CoreServices.h"

#include <mutex>

class ComponentBase {
public:
    explicit ComponentBase(ComponentInstance instance) : mComponentInstance(instance) {}
    virtual ~ComponentBase() = default;
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    // Called once right after construction, when virtual calls reach the
    // final class.
    virtual void PostConstructor() {}
    // Called once right before deletion, for the same reason.
    virtual void PreDestructor() {}
    virtual OSStatus Version() { return 0; }

    ComponentInstance GetComponentInstance() const { return mComponentInstance; }

    // Serves close (PreDestructor, then delete), version and can-do; any other
    // selector gets badComponentSelector.
    static OSStatus ComponentEntryDispatch(ComponentParameters* params, ComponentBase* This);
    static bool CanDoSelector(SInt16 selector);

private:
    ComponentInstance mComponentInstance;
};

// Holds the process-wide open mutex for its lifetime.
class ComponentInitLocker {
public:
    ComponentInitLocker() { sComponentOpenMutex.lock(); }
    ~ComponentInitLocker() { sComponentOpenMutex.unlock(); }
    ComponentInitLocker(const ComponentInitLocker&) = delete;
    ComponentInitLocker& operator=(const ComponentInitLocker&) = delete;

    static std::mutex sComponentOpenMutex;
};

// The component's dispatcher. Each product defines Dispatch for its own class:
// open creates the object, everything else goes to the kit.
template <class Class> class ComponentEntryPoint {
public:
    static OSStatus Dispatch(ComponentParameters* params, Class* obj);
};
