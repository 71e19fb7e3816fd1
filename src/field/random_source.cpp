#include "field/random_source.h"

#include <bit>

namespace field {

void TwisterRandom::Reseed(float seed) {
    engine_.seed(std::bit_cast<uint32_t>(seed));
}

double TwisterRandom::Next() {
    // 53 random bits make a double strictly below 1.
    const uint32_t high = engine_() >> 5;
    const uint32_t low = engine_() >> 6;
    return (high * 67108864.0 + low) / 9007199254740992.0;
}

}  // namespace field
