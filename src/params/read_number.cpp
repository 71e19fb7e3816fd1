// SPDX-License-Identifier: GPL-3.0-or-later
#include "params/read_number.h"

#include <algorithm>
#include <limits>

namespace params {

int32_t ReadNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Whole part, kept just past the int32 range so that it saturates there.
    constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 2;
    int64_t whole = 0;
    bool anyDigit = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        whole = std::min(kCap, whole * 10 + (text[i] - '0'));
        anyDigit = true;
        ++i;
    }
    bool fraction = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            fraction = fraction || text[i] != '0';
            anyDigit = true;
            ++i;
        }
    }
    if (!anyDigit) {
        return 0;
    }
    // Rounding down: a negative number with a fraction goes one further from zero.
    int64_t value = negative ? -whole - (fraction ? 1 : 0) : whole;
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

}  // namespace params
