// The fuzzers' input, read front to back: bytes, values of any type from
// their bytes, and runs of bytes. Past its end every byte reads 0, so a
// short input still drives a whole scenario.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sorvel::test {

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return position_ >= size_; }
    uint8_t byte() { return position_ < size_ ? data_[position_++] : 0; }

    template <typename T> T value() {
        T result{};
        unsigned char bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = byte();
        std::memcpy(&result, bytes, sizeof(T));
        return result;
    }

    // Exactly `count` bytes, zeros once the input ends.
    std::vector<unsigned char> bytes(size_t count) {
        std::vector<unsigned char> result;
        for (size_t i = 0; i < count; ++i)
            result.push_back(byte());
        return result;
    }

    // At most `count` bytes: fewer when the input ends first.
    std::vector<unsigned char> bytesUpTo(size_t count) {
        std::vector<unsigned char> result;
        while (result.size() < count && !empty())
            result.push_back(byte());
        return result;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

} // namespace sorvel::test
