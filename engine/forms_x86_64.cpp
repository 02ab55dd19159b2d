// What an x86-64 processor and its operating system support, asked without
// the C run-time (no <cpuid.h> helpers, no library calls), so that the
// freestanding Windows builds can ask the same way.
#include "engine/engine_form.h"

#include <cstdint>

namespace sorvel {
namespace {

struct CpuidResult {
    uint32_t eax, ebx, ecx, edx;
};

CpuidResult cpuid(uint32_t leaf, uint32_t subleaf) noexcept {
    CpuidResult r;
    __asm__ volatile("cpuid"
                     : "=a"(r.eax), "=b"(r.ebx), "=c"(r.ecx), "=d"(r.edx)
                     : "a"(leaf), "c"(subleaf));
    return r;
}

// The register state the operating system saves on a context switch; only
// valid once CPUID says OSXSAVE.
uint64_t enabledRegisterState() noexcept {
    uint32_t low, high;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0u));
    return (uint64_t(high) << 32) | low;
}

// The instructions need the processor's feature bit and the operating
// system's saving of the registers they use.
bool osSavesAvxState(uint64_t stateBits) noexcept {
    if (cpuid(0, 0).eax < 7)
        return false;
    const uint32_t features = cpuid(1, 0).ecx;
    const bool osSavesState = (features >> 27) & 1u;
    const bool avx = (features >> 28) & 1u;
    return osSavesState && avx && (enabledRegisterState() & stateBits) == stateBits;
}

constexpr uint64_t kAvxState = 0x6u;     // XMM and the upper halves of YMM
constexpr uint64_t kAvx512State = 0xe6u; // those, the mask registers and all of ZMM

bool avx2Runs() noexcept {
    return osSavesAvxState(kAvxState) && ((cpuid(7, 0).ebx >> 5) & 1u);
}

bool avx512Runs() noexcept {
    const uint32_t features = cpuid(7, 0).ebx;
    const bool foundation = (features >> 16) & 1u;
    const bool vectorLength = (features >> 31) & 1u; // the 256-bit forms, with masks
    return avx2Runs() && osSavesAvxState(kAvx512State) && foundation && vectorLength;
}

} // namespace

bool engineFormRuns(EngineForm form) noexcept {
    switch (form) {
    case EngineForm::kBaseline:
        return true;
    case EngineForm::kAvx2:
        return avx2Runs();
    case EngineForm::kAvx512:
        return avx512Runs();
    }
    return false;
}

} // namespace sorvel
