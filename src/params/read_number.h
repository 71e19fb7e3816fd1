// SPDX-License-Identifier: GPL-3.0-or-later
// How a text becomes a number, for the store, the size dialog and the menu bar metric.
#pragma once

#include <cstdint>
#include <string_view>

namespace params {

// The number at the start of the text (blanks skipped, optional sign, digits, optional
// fraction; 0 when there is none), rounded down to a whole number. The result saturates
// at the int32 limits instead of the 16-bit ones, so that callers can tell a value
// beyond the 16-bit range and repair it like any other out-of-range value.
int32_t ReadNumber(std::string_view text);

}  // namespace params
