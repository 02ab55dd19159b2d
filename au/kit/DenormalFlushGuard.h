// Switches the processor to flush denormal results and operands to zero for
// its lifetime and restores the previous setting afterwards, also when an
// exception passes. Used around a whole render call.
#pragma once

#include "au/kit/MacTypes.h"

class DenormalFlushGuard {
public:
    DenormalFlushGuard() noexcept;
    ~DenormalFlushGuard() noexcept;
    DenormalFlushGuard(const DenormalFlushGuard&) = delete;
    DenormalFlushGuard& operator=(const DenormalFlushGuard&) = delete;

private:
    UInt32 mSavedControl;
};

// The processor's floating-point control word as the guard sees it (for tests).
UInt32 CurrentFloatingPointControl() noexcept;
// Bits the guard sets in it.
UInt32 DenormalFlushBits() noexcept;
