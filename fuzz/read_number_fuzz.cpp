// SPDX-License-Identifier: GPL-3.0-or-later
// The number reader on any text: it must not crash, and it must agree with a reading of
// the same number through the C library wherever that reading is exact.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "params/read_number.h"
#include "settings/modSettings.h"

namespace {

[[noreturn]] void Fail(std::string_view text, const char* what, long long got, long long expected) {
    std::fprintf(stderr, "ReadNumber(\"%.*s\"): %s: got %lld, expected %lld\n",
                 static_cast<int>(text.size()), text.data(), what, got, expected);
    std::abort();
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The number at the start of the text read by strtold, rounded down and held at the
// int32 limits; only for texts short enough that a long double holds them exactly
// (false otherwise).
bool Reference(std::string_view text, long long& result) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    size_t whole = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++whole;
        ++i;
    }
    size_t fraction = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++fraction;
            ++i;
        }
    }
    if (whole == 0 && fraction == 0) {
        result = 0;
        return true;
    }
    // Eighteen significant digits stay exact in the 64-bit mantissa of a long double.
    if (whole > 12 || fraction > 6) {
        return false;
    }
    const std::string number(text.substr(start, i - start));
    const long double value = std::floor(std::strtold(number.c_str(), nullptr));
    constexpr long double kLow = std::numeric_limits<int32_t>::min();
    constexpr long double kHigh = std::numeric_limits<int32_t>::max();
    result = static_cast<long long>(value < kLow ? kLow : value > kHigh ? kHigh : value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const int32_t value = params::ReadNumber(text);

    if (long long expected = 0; Reference(text, expected) && value != expected) {
        Fail(text, "differs from strtold", value, expected);
    }
    // The reader stops at the first character that cannot continue a number, and skips
    // blanks in front of it.
    const std::string junkAfter = std::string(text) + "x";
    if (const int32_t after = params::ReadNumber(junkAfter); after != value) {
        Fail(text, "changed by a letter after it", after, value);
    }
    const std::string blankBefore = " " + std::string(text);
    if (const int32_t before = params::ReadNumber(blankBefore); before != value) {
        Fail(text, "changed by a blank before it", before, value);
    }
    // Whatever 16-bit value the number holds reads back from its stored form.
    const auto held = static_cast<int16_t>(value);
    if (const int32_t back = params::ReadNumber(modSettings::StoredNumber(held)); back != held) {
        Fail(text, "stored form of the 16-bit value reads back otherwise", back, held);
    }
    return 0;
}
