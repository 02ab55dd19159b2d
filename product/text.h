// Texts joined at compile time, so that a name every format spells its own way
// is still written only once and lives in constant storage (the freestanding
// Windows plug-in runs no start-up code that could build a string).
#pragma once

#include <cstddef>

namespace sorvel::product {

template <std::size_t Capacity> struct FixedText {
    char chars[Capacity]{};

    constexpr const char* c_str() const noexcept { return chars; }
    constexpr std::size_t size() const noexcept { return Capacity - 1; }
};

// first + separator + second; each argument a literal with its terminator.
template <std::size_t First, std::size_t Separator, std::size_t Second>
constexpr FixedText<First + Separator + Second - 2>
joinText(const char (&first)[First], const char (&separator)[Separator],
         const char (&second)[Second]) noexcept {
    FixedText<First + Separator + Second - 2> text{};
    std::size_t at = 0;
    for (std::size_t i = 0; i + 1 < First; ++i)
        text.chars[at++] = first[i];
    for (std::size_t i = 0; i + 1 < Separator; ++i)
        text.chars[at++] = separator[i];
    for (std::size_t i = 0; i + 1 < Second; ++i)
        text.chars[at++] = second[i];
    return text;
}

constexpr bool sameText(const char* left, const char* right) noexcept {
    for (; *left != '\0' && *left == *right; ++left, ++right) {
    }
    return *left == *right;
}

} // namespace sorvel::product
