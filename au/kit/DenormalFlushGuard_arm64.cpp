// 64-bit ARM form: FPCR bit 24 (FZ) flushes denormal operands and results of
// single- and double-precision arithmetic to zero.
#include "au/kit/DenormalFlushGuard.h"

#include <cstdint>

namespace {

constexpr UInt32 kFlushToZero = UInt32(1) << 24;

uint64_t readControl() noexcept {
    uint64_t value;
    __asm__ volatile("mrs %0, fpcr" : "=r"(value));
    return value;
}

void writeControl(uint64_t value) noexcept {
    __asm__ volatile("msr fpcr, %0" : : "r"(value));
}

} // namespace

// The upper half of FPCR is reserved (reads as zero), so 32 bits hold it all.
DenormalFlushGuard::DenormalFlushGuard() noexcept : mSavedControl(UInt32(readControl())) {
    writeControl(mSavedControl | kFlushToZero);
}

DenormalFlushGuard::~DenormalFlushGuard() noexcept {
    writeControl(mSavedControl);
}

UInt32 CurrentFloatingPointControl() noexcept {
    return UInt32(readControl());
}
UInt32 DenormalFlushBits() noexcept {
    return kFlushToZero;
}
