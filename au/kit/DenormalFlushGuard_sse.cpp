// x86 (SSE) form: MXCSR bit 15 flushes denormal results to zero (FTZ), bit 6
// treats denormal operands as zero (DAZ).
#include "au/kit/DenormalFlushGuard.h"

#include <xmmintrin.h>

namespace {
constexpr UInt32 kFlushToZero = 0x8000;
constexpr UInt32 kDenormalsAreZero = 0x0040;
} // namespace

DenormalFlushGuard::DenormalFlushGuard() noexcept : mSavedControl(_mm_getcsr()) {
    _mm_setcsr(mSavedControl | kFlushToZero | kDenormalsAreZero);
}

DenormalFlushGuard::~DenormalFlushGuard() noexcept {
    _mm_setcsr(mSavedControl);
}

UInt32 CurrentFloatingPointControl() noexcept {
    return _mm_getcsr();
}
UInt32 DenormalFlushBits() noexcept {
    return kFlushToZero | kDenormalsAreZero;
}
