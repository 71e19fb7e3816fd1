// SPDX-License-Identifier: GPL-3.0-or-later
#include "field/random_source.h"

#include <bit>

namespace field {

void TwisterRandom::Reseed(float seed) {
    engine_.seed(std::bit_cast<uint32_t>(seed));
}

double TwisterRandom::Next() {
    // 53 random bits make a double strictly below 1.
    return static_cast<double>(engine_() >> 11) / 9007199254740992.0;
}

}  // namespace field
