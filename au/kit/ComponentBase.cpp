/*
 * Answers the close, version and can-do calls and returns badComponentSelector for other
 * selectors. Close ends the object's life, so nothing may use it afterwards.
 */
#include "au/kit/ComponentBase.h"

#include "au/kit/ComponentCallWords.h"

std::mutex ComponentInitLocker::sComponentOpenMutex;

bool ComponentBase::CanDoSelector(SInt16 selector) {
    return selector == kComponentOpenSelect || selector == kComponentCloseSelect ||
           selector == kComponentCanDoSelect || selector == kComponentVersionSelect;
}

OSStatus ComponentBase::ComponentEntryDispatch(ComponentParameters* params, ComponentBase* This) {
    switch (params->what) {
    case kComponentCloseSelect:
        if (This == nullptr)
            return badComponentInstance;
        // Runs before delete, while the derived parts of the object still exist.
        This->PreDestructor();
        delete This;
        return noErr;
    case kComponentVersionSelect:
        if (This == nullptr)
            return badComponentInstance;
        return This->Version();
    case kComponentCanDoSelect:
        // Needs no instance, so a null This is accepted; the selector asked about is word 0.
        if (componentcall::wordCount(*params) < 1)
            return paramErr;
        return CanDoSelector(componentcall::argument<SInt16>(*params, 0, 1)) ? 1 : 0;
    default:
        return badComponentSelector;
    }
}
