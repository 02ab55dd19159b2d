// The implementations of the block processors an instance can run. Every form
// computes the same IEEE operations lane by lane, so all give the same bits;
// they differ only in how many samples' worth of work one instruction does.
#pragma once

#include <cstdint>

namespace sorvel {

enum class EngineForm : uint8_t {
    kBaseline, // two lanes (SSE2 on x86): every processor the engine builds for
    kAvx2,     // four lanes: the stereo forms and pairs of channels a chunk of
               // samples at a time (chunk_cascade.h), a channel alone with its
               // three stages pipelined across samples; x86-64 only
    kAvx512,   // eight lanes: the chunked stereo and channel-pair forms with four
               // samples of both channels per vector (chunk_cascade_avx512.h),
               // and the per-channel form with mask registers; x86-64 only
};

// From slowest to fastest; each wide form's processor also runs the ones before it.
inline constexpr EngineForm kEngineForms[] = {EngineForm::kBaseline, EngineForm::kAvx2,
                                              EngineForm::kAvx512};

// "baseline", "avx2", "avx512": the names the tools, tests and benchmarks use.
const char* engineFormName(EngineForm form) noexcept;

// False for an unknown name; `form` is then left alone.
bool engineFormByName(const char* name, EngineForm& form) noexcept;

// Whether this processor and operating system run `form` (CPUID and XGETBV on
// x86-64). Any thread; asks the processor on every call.
bool engineFormRuns(EngineForm form) noexcept;

// The block processors, each of which dispatches to a form of its own.
enum class EngineProcessor : uint8_t {
    kStereo32,    // processStereoSingle
    kStereo64,    // processStereoDouble
    kPerChannel,  // processMono
    kChannelPair, // processMonoPair
};

inline constexpr EngineProcessor kEngineProcessors[] = {
    EngineProcessor::kStereo32, EngineProcessor::kStereo64, EngineProcessor::kPerChannel,
    EngineProcessor::kChannelPair};

// "stereo32", "stereo64", "perChannel", "channelPair", as the benchmarks name them.
const char* engineProcessorName(EngineProcessor processor) noexcept;

// The choice table's row of a processor (engine_form.cpp): its forms from
// fastest to slowest, as sorvel_engine_bench measures them on this kind of
// processor, which is not the order of their width.
struct FormOrder {
    EngineForm fastestFirst[sizeof kEngineForms / sizeof kEngineForms[0]];
};
FormOrder formOrder(EngineProcessor processor) noexcept;

// The first form of formOrder(processor) that runs here, or the
// one forceEngineForm() set. Engines take it when they are reset: once per
// instance, never per block.
EngineForm chosenEngineForm(EngineProcessor processor) noexcept;

// Makes later resets take `form` instead of the fastest one, so that tests and
// benchmarks can run every form this processor has. Not for the audio path:
// call it before creating engines. Returns false, changing nothing, for a form
// that does not run here.
bool forceEngineForm(EngineForm form) noexcept;

} // namespace sorvel
