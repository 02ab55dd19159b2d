// A control value typed by a user, read without the C library (the Windows
// plug-ins link none).
#pragma once

#include <cstdint>

namespace sorvel::plugin_core {

// A plain decimal number: optional sign, digits, optional point and digits,
// nothing else, as a user types a control value. The digits over a power of
// ten: correctly rounded for up to 15 significant digits.
inline bool parseDecimal(const char* text, double& value) noexcept {
    uint32_t i = 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    uint64_t digits = 0;
    int significant = 0, fractionDigits = 0, seen = 0;
    bool point = false;
    for (;; ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            break;
        ++seen;
        if (significant == 18)
            return false;
        if (digits != 0 || c != '0')
            ++significant;
        digits = digits * 10 + uint64_t(c - '0');
        fractionDigits += point ? 1 : 0;
    }
    if (seen == 0 || text[i] != '\0')
        return false;
    double scale = 1.0;
    for (int k = 0; k < fractionDigits; ++k)
        scale *= 10.0;
    value = double(digits) / scale;
    value = negative ? -value : value;
    return true;
}

} // namespace sorvel::plugin_core
