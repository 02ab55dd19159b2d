// One block's audio as hosts hand it to plug-ins: a buffer per channel. The
// interleaved file's channels fill the first buffers; any further channels
// (extra ports) keep silence.
#pragma once

#include <cstddef>
#include <vector>

namespace sorvel::hostcore {

template <typename Sample> class PlanarBuffers {
public:
    // Every buffer exists before the first block: blocks only copy.
    PlanarBuffers(size_t channels, size_t frames)
        : storage_(channels, std::vector<Sample>(frames)), typed_(channels), untyped_(channels) {
        for (size_t c = 0; c < channels; ++c) {
            typed_[c] = storage_[c].data();
            untyped_[c] = storage_[c].data();
        }
    }

    Sample** channels() { return typed_.data(); }
    // For host libraries that take either sample size through void pointers.
    const std::vector<void*>& untyped() const { return untyped_; }

    void load(const Sample* interleaved, size_t width, size_t frames) {
        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < width; ++c)
                storage_[c][i] = interleaved[i * width + c];
    }

    void store(Sample* interleaved, size_t width, size_t frames) const {
        for (size_t i = 0; i < frames; ++i)
            for (size_t c = 0; c < width; ++c)
                interleaved[i * width + c] = storage_[c][i];
    }

private:
    std::vector<std::vector<Sample>> storage_;
    std::vector<Sample*> typed_;
    std::vector<void*> untyped_;
};

} // namespace sorvel::hostcore
