// The sequence glibc's srand()/rand() give (the additive feedback generator
// of random_r.c, TYPE_3), so that a module seeded like the Linux tool draws
// the same noise seeds. emscripten's C library is musl, whose rand() is a
// different generator, so it is never called.
#pragma once

#include <cstdint>

namespace sorvel::web {

class GlibcRandom {
public:
    GlibcRandom() noexcept { seed(1u); } // a process that never calls srand()

    void seed(unsigned value) noexcept;
    int draw() noexcept;

private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    static constexpr int kDiscarded = 310; // glibc throws away 10 * degree outputs

    uint32_t state_[kDegree] = {};
    int front_ = kSeparation; // glibc's fptr and rptr, as indexes
    int rear_ = 0;
};

} // namespace sorvel::web
