// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "params/read_number.h"
#include "settings/modSettings.h"

namespace {

using modSettings::StoredNumber;
using params::ReadNumber;

// Pins down how numbers kept as text are read and written. ReadNumber takes the number at the
// start of a text, rounds it down and limits it to the 32-bit range; StoredNumber makes the text
// form of a 16-bit value. The last test joins the two, since a value that is stored must read back
// unchanged.
constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();

struct NumberCase {
    const char* name;
    const char* text;
    int32_t expected;
};

// The quotes make leading blanks and an empty text visible in a failure message.
void PrintTo(const NumberCase& c, std::ostream* out) {
    *out << '"' << c.text << '"';
}

class ReadNumberTest : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadNumberTest, ReadsTheLeadingNumberRoundedDown) {
    EXPECT_EQ(ReadNumber(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Rounding goes towards minus infinity, not zero: "-0.5" gives -1 and "-2.000001" gives -3, while
// "-3.0" stays -3. Reading stops at the first character that does not fit, so "1e3" is 1, and a
// text without digits is 0. Rounding "-2147483648.5" down would leave the range, so the result
// stays at the minimum.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReadNumberTest,
    testing::Values(NumberCase{"stored_form", " 8", 8}, NumberCase{"bare", "30", 30},
                    NumberCase{"fraction_down", "12.9", 12},
                    NumberCase{"negative_fraction_away_from_zero", "-0.5", -1},
                    NumberCase{"negative_fraction_below_minus_one", "-2.000001", -3},
                    NumberCase{"zero_fraction_kept_whole", "  -3.0", -3},
                    NumberCase{"empty", "", 0}, NumberCase{"blanks_only", "   ", 0},
                    NumberCase{"letters", "abc", 0}, NumberCase{"trailing_junk", "12x", 12},
                    NumberCase{"exponent_not_read", "1e3", 1},
                    NumberCase{"stops_at_inner_blank", " 8 9", 8}, NumberCase{"plus_sign", "+7", 7},
                    NumberCase{"sign_alone", "-", 0}, NumberCase{"point_alone", ".", 0},
                    NumberCase{"minus_zero", "-0", 0}, NumberCase{"fraction_only", ".5", 0},
                    NumberCase{"negative_fraction_only", "-.5", -1},
                    NumberCase{"beyond_16_bits", " 99999", 99999},
                    NumberCase{"beyond_16_bits_negative", "-99999", -99999},
                    NumberCase{"int32_max", "2147483647", kMax32},
                    NumberCase{"int32_min", "-2147483648", kMin32},
                    NumberCase{"rounds_down_past_int32_min", "-2147483648.5", kMin32},
                    NumberCase{"huge_saturates", "99999999999999999999999999", kMax32},
                    NumberCase{"huge_negative_saturates", "-99999999999999999999999999", kMin32},
                    NumberCase{"huge_fraction", "7.99999999999999999999999999", 7}),
    [](const testing::TestParamInfo<NumberCase>& info) { return info.param.name; });

// The blank stands where a negative value has its minus sign. The cases include both ends of the
// 16-bit range.
TEST(StoredNumberTest, PutsOneBlankBeforeValuesOfZeroAndMore) {
    const struct {
        int16_t value;
        const char* stored;
    } cases[] = {{8, " 8"},  {0, " 0"},         {999, " 999"},
                 {-1, "-1"}, {32767, " 32767"}, {-32768, "-32768"}};
    for (const auto& c : cases) {
        EXPECT_EQ(StoredNumber(c.value), c.stored) << c.value;
        EXPECT_EQ(ReadNumber(StoredNumber(c.value)), c.value) << "read back " << c.value;
    }
}

}  // namespace
