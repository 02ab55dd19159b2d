// Packing of call arguments into Component Manager parameter words and back.
// Words are filled in reverse order (the last argument lands in params[0]).
#pragma once

#include "au/kit/CoreServices/CoreServices.h"

#include <cstring>
#include <type_traits>

namespace componentcall {

// Turns one call argument into a parameter word, choosing by type at compile time. fromWord with
// the same T reverses it, so both sides of a call must agree on each argument's type.
template <typename T> long toWord(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<long>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == 4, "floating-point words carry a Float32");
        UInt32 bits;
        // The bit pattern travels, not the numeric value: 1.0f goes as 0x3F800000, while a cast to
        // long would send 1 and drop any fraction.
        std::memcpy(&bits, &value, sizeof bits);
        return long(bits);
    } else {
        return static_cast<long>(value);
    }
}

template <typename T> T fromWord(long word) {
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(word);
    } else if constexpr (std::is_floating_point_v<T>) {
        // The Float32's bits sit in the low 32 bits of the word, so narrowing first recovers
        // exactly what toWord stored.
        const auto bits = static_cast<UInt32>(word);
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    } else {
        return static_cast<T>(word);
    }
}

inline int wordCount(const ComponentParameters& params) {
    return params.paramSize / int(sizeof(long));
}

// Argument `index` (0 = first) of a call with `count` arguments.
template <typename T> T argument(const ComponentParameters& params, int index, int count) {
    // With count 3, index 0 reads params[2] and index 2 reads params[0]. count must be the call's
    // full argument count, or every index shifts.
    return fromWord<T>(params.params[count - 1 - index]);
}

template <typename... Args> ComponentParameters makeRecord(SInt16 selector, Args... args) {
    static_assert(sizeof...(Args) <= kComponentParameterCapacity, "too many arguments");
    ComponentParameters params{};
    params.what = selector;
    params.paramSize = UInt8(sizeof...(Args) * sizeof(long));
    // The leading 0L keeps the array from having zero length when there are no arguments, which is
    // why the loop reads words[i + 1].
    const long words[] = {0L, toWord(args)...};
    const int count = int(sizeof...(Args));
    for (int i = 0; i < count; ++i)
        params.params[count - 1 - i] = words[i + 1];
    return params;
}

} // namespace componentcall
