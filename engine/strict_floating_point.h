// Every engine source includes this: output samples must be bit-identical on
// every compiler and processor, which the build flags alone cannot promise
// when a toolchain (or a project that embeds the engine) changes them.
#pragma once

#include <cfloat>

#if defined(__FAST_MATH__)
#error "The engine must not be built with fast-math: it reorders and approximates arithmetic"
#endif

#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "The engine needs FLT_EVAL_METHOD == 0 (on 32-bit x86: -msse2 -mfpmath=sse)"
#endif

// A fused multiply-add rounds once where the arithmetic rounds twice. GCC
// ignores this pragma (the build passes -ffp-contract=off); clang honours it.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif
