// A universal macOS binary compiles every source once per architecture, so
// the processor's form is chosen per compilation here rather than per build.
#if defined(__aarch64__) || defined(__arm64__)
#include "au/kit/DenormalFlushGuard_arm64.cpp"
#elif defined(__x86_64__) || defined(__i386__)
#include "au/kit/DenormalFlushGuard_sse.cpp"
#else
#error "No denormal flush control for this processor"
#endif
