// The lane type of a stereo pair.
#pragma once

namespace sorvel {

// Two doubles in one SSE2 register; GCC and Clang vector extension.
typedef double StereoLanes __attribute__((vector_size(16)));

} // namespace sorvel
