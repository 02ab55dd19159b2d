#include "web/module/glibc_random.h"

namespace sorvel::web {

void GlibcRandom::seed(unsigned value) noexcept {
    // glibc keeps the words as int32_t and steps them with Park and Miller's
    // minimal standard generator (Schrage's method, on signed long).
    auto word = int32_t(value == 0 ? 1u : value);
    state_[0] = uint32_t(word);
    for (int i = 1; i < kDegree; ++i) {
        const int64_t hi = word / 127773;
        const int64_t lo = word % 127773;
        word = int32_t(uint32_t(uint64_t(16807 * lo - 2836 * hi)));
        if (word < 0)
            word += 2147483647;
        state_[i] = uint32_t(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < kDiscarded; ++i)
        draw();
}

int GlibcRandom::draw() noexcept {
    state_[front_] += state_[rear_];
    const uint32_t result = state_[front_] >> 1;
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return int(result);
}

} // namespace sorvel::web
